#include "core/uSucursales.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/bancos.h"
#include "core/uHijoM.h"
#include "core/umensajes.h"
#include "db/dataset.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

namespace {
bool Editando(const db::Dataset *d)
{
    return d && (d->State() == db::DatasetState::Edit || d->State() == db::DatasetState::Insert);
}
} // namespace

TfrmSucursal::TfrmSucursal(db::Dataset *sucursales, TFormManten tipo, const QString &codbanco, QWidget *parent)
    : ui::Form(parent), Tabla(sucursales), Tipo(tipo), CodBanco(codbanco)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmSucursal"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Sucursales"));
    edCodigo = new ui::DBEdit(this);
    edDescripcion = new ui::DBEdit(this);
    edCodPostal = new ui::DBEdit(this);
    const std::pair<ui::DBEdit *, const char *> campos[] = {
        {edCodigo, "CODSUCUR"}, {edDescripcion, "DESSUCUR"}, {edCodPostal, "CODPOSTAL"}};
    for (const auto &[caja, campo] : campos) {
        caja->Case = ui::CharCase::Upper;
        caja->SetDataSource(Tabla);
        caja->SetDataField(QLatin1String(campo));
    }
    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Código Sucursal"), edCodigo);
    datos->addRow(QStringLiteral("Descripción"), edDescripcion);
    datos->addRow(QStringLiteral("Código Postal"), edCodPostal);

    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    for (QPushButton *b : {bAceptar, bCerrar})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(datos, 1);
    layout->addLayout(botones);

    if (Tipo == fmModificacion) {
        // The branch's key within its bank; a changed branch keeps its code.
        edCodigo->setEnabled(false);
        edCodigo->setStyleSheet(QStringLiteral("background-color: rgb(232, 244, 255);"));
    }
    edCodigo->installEventFilter(this);
    connect(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    connect(bCerrar, &QPushButton::clicked, this, [this] { bCerrarClick(); });
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
}

bool TfrmSucursal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edCodigo && event->type() == QEvent::FocusOut)
        edCodigoExit();
    return ui::Form::eventFilter(watched, event);
}

void TfrmSucursal::FormShow()
{
    (edCodigo->isEnabled() ? edCodigo : edDescripcion)->setFocus();
}

void TfrmSucursal::edCodigoExit()
{
    ui::Guarded([this] {
        if (!Editando(Tabla))
            return;
        db::Field &codigo = Tabla->FieldByName(QStringLiteral("CODSUCUR"));
        const QString completo = CompletaCodigoSucursal(codigo.AsString());
        if (completo != codigo.AsString())
            codigo = completo;
    });
}

bool TfrmSucursal::bAceptarClick()
{
    if (!Editando(Tabla))
        return false;
    edCodigoExit();
    std::optional<TRechazo> rechazo;
    const bool comprobado = ui::Guarded([&] {
        const TDatosSucursal datos{Tipo == fmAlta, CodBanco, Tabla->FieldByName(QStringLiteral("CODSUCUR")).AsString(),
                                   Tabla->FieldByName(QStringLiteral("DESSUCUR")).AsString()};
        rechazo = CompruebaSucursal(datos, ExisteSucursal);
    });
    if (!comprobado)
        return false;
    if (rechazo) {
        MostrarMensaje(rechazo->texto, 1, 4);
        if (rechazo->campo == TRechazo::Codigo && edCodigo->isEnabled())
            edCodigo->setFocus();
        else
            edDescripcion->setFocus();
        return false;
    }
    const bool grabado = ui::Guarded([this] { Tabla->Post(); });
    if (grabado)
        close();
    return grabado;
}

void TfrmSucursal::bCerrarClick()
{
    close();
}

void TfrmSucursal::FormClose()
{
    // Left without Aceptar: the opener applies the list's updates next, which would post the row.
    ui::Guarded([this] {
        if (Editando(Tabla))
            Tabla->Cancel();
    });
}
