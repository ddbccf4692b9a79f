#pragma once
// TfrmAdministraciones: the tax offices of one delegation, chosen in the list above the grid. Until
// a delegation is chosen the offices stay closed and Nuevo asks for one.

#include <QComboBox>

#include "masterdata/catalogos/uCatalogo.h"

class TfrmAdministraciones : public TfrmCatalogo
{
    Q_OBJECT
public:
    explicit TfrmAdministraciones(QWidget *parent = nullptr);

    db::Dataset *qryDelegaciones;
    QComboBox *cbDelegaciones;

    void bInsertClick();
    // Moves the delegations to the one chosen and lists its offices.
    void cbDelegacionesChange(int indice);
    void qryDatosNewRecord();

private:
    // The delegations listed, the last one current, none chosen.
    void abreDelegaciones();
};
