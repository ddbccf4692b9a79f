/*
 * Asks or informs in a dialog with the VeriFactu heading and returns the button as a number.
 * MensajeAeat hands the message to the active script when there is one; otherwise it builds the
 * dialog, and Prepara must run before exec because the constructor creates all three buttons and
 * leaves the choice among them to it.
 */
#include "invoicing/verifactu/uMensajesAeat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "invoicing/verifactu/uEstadoVerifactu.h"
#include "ui/connect.h"

int MensajeAeat(const QString &texto, int tipo, int botones)
{
    // The script receives the text without line breaks, the same form the window shows, and no
    // window is built.
    if (GuionMensajes *guion = GuionMensajes::Activo())
        return guion->Responde(QuitaSaltosLinea(texto), tipo, botones);
    Tfrmmensajesaeat frm;
    frm.Prepara(texto, tipo, botones);
    const int respuesta = frm.exec();
    // Escape or closing the window gives QDialog::Rejected, which is 0, and is returned as 2: none
    // of the buttons gives that number, so a caller waiting for Yes takes it as a refusal.
    return respuesta == QDialog::Rejected ? 2 : respuesta;
}

Tfrmmensajesaeat::Tfrmmensajesaeat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmmensajesaeat"));
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(CabeceraVerifactu(QStringLiteral("INFORMACIÓN IMPORTANTE VERIFACTU"), this));
    edTexto = new QPlainTextEdit(this);
    edTexto->setReadOnly(true);
    edTexto->setMinimumSize(460, 120);
    columna->addWidget(edTexto);
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    bSi = new QPushButton(QStringLiteral("&Si"), this);
    bNo = new QPushButton(QStringLiteral("&No"), this);
    bOk = new QPushButton(QStringLiteral("&Ok"), this);
    for (QPushButton *b : {bSi, bNo, bOk})
        fila->addWidget(b);
    columna->addLayout(fila);
    ui::Enlaza(bSi, &QPushButton::clicked, this, [this] { done(6); });
    ui::Enlaza(bNo, &QPushButton::clicked, this, [this] { done(7); });
    ui::Enlaza(bOk, &QPushButton::clicked, this, [this] { done(1); });
}

void Tfrmmensajesaeat::Prepara(const QString &texto, int tipo, int botones)
{
    static const QStringList titulos = {QStringLiteral("Atención"), QStringLiteral("Error"), QStringLiteral("Información"),
                                        QStringLiteral("Se necesita confirmación")};
    // A type outside 0 to 3 gets the general caption instead of reading past the list.
    setWindowTitle(tipo >= 0 && tipo < titulos.size() ? titulos[tipo] : QStringLiteral("Esperando acción del usuario"));
    edTexto->setPlainText(QuitaSaltosLinea(texto));
    // Each button answers to its own bits: 3 (1 + 2) shows Sí and No, 4 just Ok.
    bSi->setVisible(botones & 1);
    bNo->setVisible(botones & (2 | 8));
    bOk->setVisible(botones & 4);
    // Enter presses Sí when it is there; OK takes the focus when shown.
    bSi->setDefault(botones & 1);
    if (botones & 4)
        bOk->setFocus();
}
