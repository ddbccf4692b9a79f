#pragma once
// TfrmModSepa: the presenter of a SEPA file and the concept of its debits, asked before each file.

#include <QString>

#include "core/ventanas/uHijo2A.h"

class QLineEdit;

class TfrmModSepa : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmModSepa(QWidget *parent = nullptr);

    bool Acepta = false;
    QLineEdit *edCif;
    QLineEdit *edNombre;
    QLineEdit *edSufijo;
    QLineEdit *edConcepto;

    void bAceptarClick();
    void bCancelarClick();
};

// Shows the dialog over the company row (giving it the presenter defaults first); the concept
// comes back trimmed. The presenter is written to the company row when accepted; nothing commits.
void DatosPresentadorSepa(QString &concepto, bool &aceptado);
