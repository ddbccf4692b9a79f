#include "core/uAltaBancos.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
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

TfrmAltaBancos::TfrmAltaBancos(db::Dataset *bancos, TFormManten tipo, QWidget *parent)
    : ui::Form(parent), Tabla(bancos), Tipo(tipo)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmAltaBancos"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Bancos"));
    PageControl1 = new QTabWidget(this);
    auto *pagina = new QWidget(PageControl1);
    PageControl1->addTab(pagina, QStringLiteral("Datos de la entidad bancaria"));
    edCodigo = new ui::DBEdit(pagina);
    edNombre = new ui::DBEdit(pagina);
    edSwift = new ui::DBEdit(pagina);
    edSufijo = new ui::DBEdit(pagina);
    const std::pair<ui::DBEdit *, const char *> campos[] = {
        {edCodigo, "CODBANCO"}, {edNombre, "DESBANCO"}, {edSwift, "SWIFT"}, {edSufijo, "SUFIJO"}};
    for (const auto &[caja, campo] : campos) {
        caja->Case = ui::CharCase::Upper;
        caja->SetDataSource(Tabla);
        caja->SetDataField(QLatin1String(campo));
    }
    auto *datos = new QFormLayout(pagina);
    datos->addRow(QStringLiteral("Código Banco"), edCodigo);
    datos->addRow(QStringLiteral("Nombre del banco"), edNombre);
    datos->addRow(QStringLiteral("Codigo BIC-SWIFT"), edSwift);
    datos->addRow(QStringLiteral("Sufijo"), edSufijo);

    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    for (QPushButton *b : {bAceptar, bCerrar})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(botones);

    if (Tipo == fmModificacion) {
        // The key of the bank: its branches and every account that names it hang on it.
        edCodigo->setEnabled(false);
        edCodigo->setStyleSheet(QStringLiteral("background-color: rgb(232, 244, 255);"));
    }
    edCodigo->installEventFilter(this);
    connect(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    connect(bCerrar, &QPushButton::clicked, this, [this] { bCerrarClick(); });
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
}

bool TfrmAltaBancos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edCodigo && event->type() == QEvent::FocusOut)
        edCodigoExit();
    return ui::Form::eventFilter(watched, event);
}

void TfrmAltaBancos::FormShow()
{
    (edCodigo->isEnabled() ? edCodigo : edNombre)->setFocus();
}

void TfrmAltaBancos::edCodigoExit()
{
    ui::Guarded([this] {
        if (!Editando(Tabla))
            return;
        db::Field &codigo = Tabla->FieldByName(QStringLiteral("CODBANCO"));
        const QString completo = CompletaCodigoBanco(codigo.AsString());
        if (completo != codigo.AsString())
            codigo = completo;
    });
}

bool TfrmAltaBancos::bAceptarClick()
{
    if (!Editando(Tabla))
        return false;
    // Alt+A does not take the focus from the code box: complete it here as well.
    edCodigoExit();
    std::optional<TRechazo> rechazo;
    const bool comprobado = ui::Guarded([&] {
        const TDatosBanco datos{Tipo == fmAlta, Tabla->FieldByName(QStringLiteral("CODBANCO")).AsString(),
                                Tabla->FieldByName(QStringLiteral("DESBANCO")).AsString(),
                                Tabla->FieldByName(QStringLiteral("SWIFT")).AsString()};
        rechazo = CompruebaBanco(datos, ExisteBanco);
    });
    if (!comprobado)
        return false;
    if (rechazo) {
        MostrarMensaje(rechazo->texto, 1, 4);
        switch (rechazo->campo) {
        case TRechazo::Codigo: (edCodigo->isEnabled() ? edCodigo : edNombre)->setFocus(); break;
        case TRechazo::Nombre: edNombre->setFocus(); break;
        case TRechazo::Swift: edSwift->setFocus(); break;
        }
        return false;
    }
    const bool grabado = ui::Guarded([this] {
        db::Field &sufijo = Tabla->FieldByName(QStringLiteral("SUFIJO"));
        sufijo = CompletaSufijo(sufijo.AsString());
        Tabla->Post();
    });
    if (grabado)
        close();
    return grabado;
}

void TfrmAltaBancos::bCerrarClick()
{
    close();
}

void TfrmAltaBancos::FormClose()
{
    // Whatever way the dialog is left without Aceptar, the row is given up: the opener applies the
    // list's updates next, and that would post a row that was never checked.
    ui::Guarded([this] {
        if (Editando(Tabla))
            Tabla->Cancel();
    });
}
