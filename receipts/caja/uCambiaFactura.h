#pragma once
// TfrmCambiaFactura: "Cambia el número de factura" of one receipt.

#include "ui/form.h"

class QLineEdit;
class QPushButton;

void CambiaNumeroFactura(int codrecaudacion, int codpropietario);

class TfrmCambiaFactura : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmCambiaFactura(QWidget *parent = nullptr);

    QLineEdit *edPropietario;
    QLineEdit *edFactura;
    QPushButton *btnGrabar;
    QPushButton *btnCerrar;

    int CodRecaudacion = 0;
    int CodPropietario = 0;
    bool Grabado = false;

    void Carga(int codrecaudacion, int codpropietario);
    void btnGrabarClick();
};
