#pragma once
// The consumption picker over one building's consumptions, newest code first.

#include "core/ventanas/uBuscar.h"

class TfrmBuscaConsumo : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaConsumo(QWidget *parent = nullptr);
    void FormShow();
};

// Without a building (0 or less) the list is empty.
void BuscaConsumo(QString &campo, int codFinca, bool &encontrado);
