#pragma once
// TfrmSucursal: the add/change dialog of a branch, over the current row of the browser's branch list.

#include "core/ventanas/fichaCodigo.h"

class TfrmSucursal : public TFichaCodigo
{
    Q_OBJECT
public:
    // `codbanco`: the bank the branch belongs to.
    TfrmSucursal(db::Dataset *sucursales, TFormManten tipo, const QString &codbanco, QWidget *parent = nullptr);

    QString CodBanco;

private:
    bool valida();
};
