#include "core/ventanas/fichaCodigo.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>

#include "core/comun/errores.h"
#include "core/ventanas/uHijoM.h"
#include "db/dataset.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

TFichaCodigo::TFichaCodigo(db::Dataset *tabla, TFormManten tipo, QWidget *parent)
    : ui::Form(parent), Tabla(tabla), Tipo(tipo)
{
    InstalaAvisoErrores();
}

void TFichaCodigo::EnlazaCajas(std::initializer_list<std::pair<ui::DBEdit *, const char *>> campos)
{
    for (const auto &[caja, campo] : campos) {
        caja->Case = ui::CharCase::Upper;
        caja->SetDataSource(Tabla);
        caja->SetDataField(QLatin1String(campo));
    }
}

void TFichaCodigo::MontaFicha(QBoxLayout *layout, QWidget *siguiente, std::function<void()> codigoExit,
                              std::function<bool()> aceptarClick)
{
    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    for (QPushButton *b : {bAceptar, bCerrar})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    layout->addLayout(botones);

    if (Tipo == fmModificacion) {
        // The row's key: what hangs on it (a bank's branches and accounts) keeps naming it.
        edCodigo->setEnabled(false);
        edCodigo->setStyleSheet(QStringLiteral("background-color: rgb(232, 244, 255);"));
    }
    alSalirCodigo = std::move(codigoExit);
    edCodigo->installEventFilter(this);
    connect(bAceptar, &QPushButton::clicked, this, [aceptarClick = std::move(aceptarClick)] { aceptarClick(); });
    connect(bCerrar, &QPushButton::clicked, this, [this] { bCerrarClick(); });
    OnShow = [this, siguiente] { (edCodigo->isEnabled() ? edCodigo : siguiente)->setFocus(); };
    OnClose = [this] {
        // Whatever way the dialog is left without Aceptar, the row is given up: the opener applies
        // the list's updates next, and that would post a row that was never checked.
        ui::Guarded([this] {
            if (Editando())
                Tabla->Cancel();
        });
    };
}

void TFichaCodigo::CompletaCodigo(const QString &campo, QString (*completa)(const QString &))
{
    ui::Guarded([&] {
        if (!Editando())
            return;
        db::Field &codigo = Tabla->FieldByName(campo);
        const QString completo = completa(codigo.AsString());
        if (completo != codigo.AsString())
            codigo = completo;
    });
}

bool TFichaCodigo::Editando() const
{
    return Tabla && (Tabla->State() == db::DatasetState::Edit || Tabla->State() == db::DatasetState::Insert);
}

bool TFichaCodigo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edCodigo && event->type() == QEvent::FocusOut && alSalirCodigo)
        alSalirCodigo();
    return ui::Form::eventFilter(watched, event);
}

void TFichaCodigo::bCerrarClick()
{
    close();
}
