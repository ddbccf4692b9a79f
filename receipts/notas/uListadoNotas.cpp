#include "receipts/notas/uListadoNotas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "receipts/notas/notas.h"
#include "receipts/notas/uNotas.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

namespace {
} // namespace

void SeleccionaNota(int &codigo, bool &aceptado)
{
    codigo = 0;
    aceptado = false;
    TfrmListadoNotas frm;
    frm.exec();
    if (frm.Aceptado) {
        aceptado = true;
        codigo = frm.CodigoActual();
    }
}

TfrmListadoNotas::TfrmListadoNotas(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmListadoNotas"));
    setWindowTitle(QStringLiteral("Notas y observaciones para los recibos"));
    resize(560, 420);

    edCodigo = new QLineEdit(this);
    edTitulo = new QLineEdit(this);
    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    filtros->addWidget(edCodigo, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Titulo"), this), 0, 2);
    filtros->addWidget(edTitulo, 0, 3);

    qryNotas = new db::Dataset(dm->datos, dm->transacion, this);
    qryNotas->SetSQL(SqlListadoNotas(TFiltroNota::Ninguno));
    grNotas = new ui::DBGrid(this);
    grNotas->SetColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("TITULO"), QStringLiteral("Titulo")}});

    bAlta = new QPushButton(QStringLiteral("&Alta"), this);
    bModificar = new QPushButton(QStringLiteral("&Modificar"), this);
    bBorrar = new QPushButton(QStringLiteral("&Borrar"), this);
    bAceptar = new QPushButton(QStringLiteral("Ac&eptar"), this);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {bAlta, bModificar, bBorrar})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCancelar);

    auto *caja = new QVBoxLayout(this);
    caja->addLayout(filtros);
    caja->addWidget(grNotas, 1);
    caja->addLayout(botones);

    ui::Enlaza(bAceptar, [this] { bAceptarClick(); });
    connect(bCancelar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(bAlta, [this] { bAltaClick(); });
    ui::Enlaza(bModificar, [this] { bModificarClick(); });
    ui::Enlaza(bBorrar, [this] { bBorrarClick(); });
    ui::Enlaza(grNotas, &ui::DBGrid::doubleClicked, this, [this] { bAceptarClick(); });
    ui::Enlaza(edCodigo, &QLineEdit::textEdited, this, [this](const QString &t) { edCodigoChange(t); });
    ui::Enlaza(edTitulo, &QLineEdit::textEdited, this, [this](const QString &t) { edTituloChange(t); });
    for (QLineEdit *e : {edCodigo, edTitulo})
        e->installEventFilter(this);

    ui::Guarded([this] { qryNotas->Open(); });
    grNotas->SetDataset(qryNotas);
    edCodigo->setFocus();
}

bool TfrmListadoNotas::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == edCodigo || watched == edTitulo) && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ui::Guarded([this] { bAceptarClick(); });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

int TfrmListadoNotas::CodigoActual() const
{
    if (!qryNotas->HasCurrentRow())
        return 0;
    return qryNotas->FieldByName(QStringLiteral("CODIGO")).AsInteger();
}

void TfrmListadoNotas::filtra(int filtro, const QString &texto)
{
    // Each box replaces the other's condition; the text is a parameter, never part of the statement.
    const TFiltroNota cual = texto.trimmed().isEmpty() ? TFiltroNota::Ninguno : static_cast<TFiltroNota>(filtro);
    qryNotas->Close();
    qryNotas->SetSQL(SqlListadoNotas(cual));
    if (cual != TFiltroNota::Ninguno)
        qryNotas->ParamByName(QStringLiteral("FILTRO")) = texto + u'%';
    qryNotas->Open();
}

void TfrmListadoNotas::edCodigoChange(const QString &texto) { filtra(int(TFiltroNota::Codigo), texto); }

void TfrmListadoNotas::edTituloChange(const QString &texto) { filtra(int(TFiltroNota::Titulo), texto); }

void TfrmListadoNotas::bAceptarClick()
{
    Aceptado = true;
    close();
}

void TfrmListadoNotas::bAltaClick()
{
    AltaNota();
    RefrescarConservandoPosicion(*qryNotas);
}

void TfrmListadoNotas::bModificarClick()
{
    if (CodigoActual() == 0 && !qryNotas->HasCurrentRow())
        return;
    ModificaNota(QString::number(CodigoActual()));
    RefrescarConservandoPosicion(*qryNotas);
}

void TfrmListadoNotas::bBorrarClick()
{
    if (!qryNotas->HasCurrentRow())
        return;
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar la nota seleccionada?"), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    {
        PuntoSalvado punto("BORRA_NOTA");
        punto.Writes(QStringLiteral("NOTAS"), CodigoActual());
        db::Dataset borra(dm->datos, dm->transacion);
        borra.SetSQL(QStringLiteral("DELETE FROM NOTAS WHERE CODIGO = :CODIGO"));
        borra.ParamByName(QStringLiteral("CODIGO")) = CodigoActual();
        borra.ExecSQL();
        punto.Confirma();
    }
    RefrescarConservandoPosicion(*qryNotas);
}
