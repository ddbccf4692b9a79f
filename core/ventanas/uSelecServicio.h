#pragma once
// The supplier-service picker.

#include "core/ventanas/uBuscar.h"

class TfrmSelecServicio : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmSelecServicio(QWidget *parent = nullptr);
    void FormShow();
    // On Seleccionar: aceptado, `campo` the chosen service's value of the column it named.
    static void DameCampo(QString &campo, bool &aceptado);
};
