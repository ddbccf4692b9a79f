#pragma once
// Tfrmmensajesaeat: the confirmation of the VeriFactu configuration, under its own heading.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Shows `texto` (without its line breaks) with the caption of `tipo` (0 Atención, 1 Error,
// 2 Información, 3 Se necesita confirmación) and the buttons of `botones` (1 "&Si", 2 or 8 "&No",
// 4 "&Ok"); returns 6, 7 or 1 for the button pressed. A scripted test answers it as MostrarMensaje.
int MensajeAeat(const QString &texto, int tipo, int botones);

class Tfrmmensajesaeat : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmmensajesaeat(QWidget *parent = nullptr);
    void Prepara(const QString &texto, int tipo, int botones);

    QPlainTextEdit *edTexto;
    QPushButton *bSi;
    QPushButton *bNo;
    QPushButton *bOk;
};
