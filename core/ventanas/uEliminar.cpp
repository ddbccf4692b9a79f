/*
 * Asks the user to type a displayed word and reports whether it was accepted. ConfirmaEliminacion
 * runs the dialog and reads lAcepta once exec returns. Both button handlers set that flag and then
 * close through done(), because reject() is overridden to do nothing.
 */
#include "core/ventanas/uEliminar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/instalacion.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/eliminar.h"
#include "ui/connect.h"
#include "ui/uppercase.h"

bool ConfirmaEliminacion()
{
    TfrmEliminar frm;
    frm.exec();
    return frm.lAcepta;
}

TfrmEliminar::TfrmEliminar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEliminar"));
    setWindowTitle(QStringLiteral("Confirmación"));
    // A title and no buttons on it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lblPalabra = new QLabel(Instalacion.palabraBorrado, this);
    QFont grande = lblPalabra->font();
    grande.setBold(true);
    // Half as large again as the label's own size: 10 points become 15.
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    lblPalabra->setFont(grande);
    lblPalabra->setAlignment(Qt::AlignCenter);
    edPalabra = new QLineEdit(this);
    edPalabra->setMaxLength(LongitudPalabraBorrado);
    ui::TypeInUpperCase(edPalabra);
    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    // Enter in the word box presses Aceptar, so the word can be typed and confirmed from the
    // keyboard.
    bAceptar->setDefault(true);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Para continuar y como medida de seguridad debe indicar la siguiente"), this));
    layout->addWidget(new QLabel(QStringLiteral("palabra de acceso"), this));
    layout->addWidget(lblPalabra);
    auto *entrada = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("Palabra de acceso"), this);
    prompt->setBuddy(edPalabra);
    entrada->addWidget(prompt);
    entrada->addWidget(edPalabra, 1);
    layout->addLayout(entrada);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCancelar);
    layout->addLayout(botones);

    ui::Enlaza(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    ui::Enlaza(bCancelar, &QPushButton::clicked, this, [this] { bCancelarClick(); });
    edPalabra->setFocus();
}

void TfrmEliminar::bAceptarClick()
{
    // The check returns the text to show, or nothing when the word is right. After a refusal the
    // dialog stays open with lAcepta still false, and the user may try again with no limit on
    // attempts.
    if (const auto rechazo = CompruebaPalabraAcceso(edPalabra->text(), Instalacion.palabraBorrado)) {
        MostrarMensaje(*rechazo, kInformacion, kBotonOk);
        edPalabra->setFocus();
        return;
    }
    lAcepta = true;
    done(QDialog::Accepted);
}

void TfrmEliminar::bCancelarClick()
{
    lAcepta = false;
    // done() hides the dialog and ends exec. Calling reject() here would run the empty override
    // and leave the dialog open.
    done(QDialog::Rejected);
}
