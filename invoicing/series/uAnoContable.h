#pragma once
// TfrmAnoContable: "Configuración de facturación", the accounting years of issued invoices, one
// record at a time with the toolbar.

#include "core/ventanas/uHijoM.h"

// Creates the window over every year, shows it modally and frees it.
void AbreAnoContable();

class TfrmAnoContable : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmAnoContable(QWidget *parent = nullptr);
};
