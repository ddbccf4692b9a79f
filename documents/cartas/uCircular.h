#pragma once
// "Circular recibos pendientes": the range of buildings whose payers with unpaid receipts get the
// circular.

#include "ui/form.h"

class QLineEdit;
class QPushButton;

void AbreCircularPendientes();

class TfrmCircular : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmCircular(QWidget *parent = nullptr);

    QLineEdit *edDesde, *edHasta;
    QPushButton *bDesde, *bHasta, *bImprimir, *bCerrar;
};
