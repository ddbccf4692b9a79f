/*
 * Asks for the date, reason and optional charge of a bank return and hands them back as one
 * TDevolucion. Devolucion() turns the fields into values for the running total, for the check on
 * accepting and for the caller, so the three work from the same figures. Accepting sets Acepta and
 * closes the window; that flag, and not the result of exec(), is the answer.
 */
#include "receipts/caja/uDevolucion.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "masterdata/catalogos/cuentasContables.h"
#include "masterdata/catalogos/uCuentaConta.h"
#include "masterdata/comun/paginas.h"
#include "receipts/comun/filaBotones.h"
#include "ui/dateedit.h"
#include "ui/errors.h"
#include "ui/formats.h"

bool DevolucionRecibo(int, TDevolucion &devolucion)
{
    TfrmDevolucion dialogo;
    dialogo.exec();
    // The caller's `devolucion` is written only on acceptance and keeps its contents otherwise.
    // Closing from the title bar counts as cancelling, since Acepta starts as false.
    if (dialogo.Acepta)
        devolucion = dialogo.Devolucion();
    return dialogo.Acepta;
}

TfrmDevolucion::TfrmDevolucion(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDevolucion"));
    setWindowTitle(QStringLiteral("Devolución bancaria del recibo"));
    edFecha = new ui::DateEdit(QDate::currentDate(), this);
    edFecha->setCalendarPopup(true);
    edMotivo = new QLineEdit(this);
    edMotivo->setObjectName(QStringLiteral("edMotivo"));
    edMotivo->setMaxLength(45);
    // Shown for the user only: Devolucion() does not hand this text on.
    edConcepto = new QLineEdit(QStringLiteral("GASTOS DE DEVOLUCION"), this);
    edConcepto->setReadOnly(true);
    edCuenta = new QLineEdit(this);
    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    edCuenta->setMaxLength(7);
    // Zero digits match too, so an emptied field is still acceptable; QLineEdit does not emit
    // editingFinished while its validator finds the text unacceptable.
    edCuenta->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), edCuenta));
    btnCuenta = new QToolButton(this);
    btnCuenta->setText(QStringLiteral("..."));
    edBase = new QLineEdit(this);
    edBase->setObjectName(QStringLiteral("edBase"));
    edIva = new QLineEdit(this);
    edIva->setObjectName(QStringLiteral("edIva"));
    for (QLineEdit *importe : {edBase, edIva})
        importe->setValidator(ui::NumberValidator(true, importe));
    edTotal = new QLineEdit(this);
    edTotal->setReadOnly(true);
    // The total is computed, so neither Tab nor a click stops on it.
    edTotal->setFocusPolicy(Qt::NoFocus);
    btnAceptar = BotonPagina(QStringLiteral("&Aceptar"), this);
    btnCancelar = BotonPagina(QStringLiteral("&Cancelar"), this);

    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(edCuenta);
    cuenta->addWidget(btnCuenta);
    auto *filas = new QFormLayout;
    filas->addRow(QStringLiteral("Fecha de la Devolución"), edFecha);
    filas->addRow(QStringLiteral("Motivo de la devolución"), edMotivo);
    filas->addRow(new QLabel(QStringLiteral("Puede incluir un gasto de devolución, que se sumará al importe del recibo"),
                             this));
    filas->addRow(QStringLiteral("Concepto"), edConcepto);
    filas->addRow(QStringLiteral("Cuenta Contable"), cuenta);
    filas->addRow(QStringLiteral("Base Imponible"), edBase);
    filas->addRow(QStringLiteral("Iva"), edIva);
    filas->addRow(QStringLiteral("Total Importe"), edTotal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filas);
    layout->addLayout(FilaBotones(btnAceptar, btnCancelar));

    connect(edBase, &QLineEdit::textChanged, this, &TfrmDevolucion::ActualizaTotal);
    connect(edIva, &QLineEdit::textChanged, this, &TfrmDevolucion::ActualizaTotal);
    ui::Enlaza(edCuenta, &QLineEdit::editingFinished, this, [this] { edCuentaExit(); });
    // The picker starts from the typed account and can replace it through the reference. setText()
    // does not emit editingFinished, so it does not set off edCuentaExit by itself.
    ui::Enlaza(btnCuenta, [this] {
        QString elegida = edCuenta->text();
        SeleccionaCuentaContable(elegida);
        edCuenta->setText(elegida);
    });
    ui::Enlaza(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    ui::Enlaza(btnCancelar, &QPushButton::clicked, this, [this] {
        Acepta = false;
        close();
    });
    OnShow = [this] { edMotivo->setFocus(); };
    // Fills the total at opening, before either amount has changed. It goes through Devolucion(),
    // which reads the other fields too, so they must all exist by now.
    ActualizaTotal();
}

TDevolucion TfrmDevolucion::Devolucion() const
{
    TDevolucion d;
    // The return carries a day only, its time set to midnight.
    d.fecha = QDateTime(edFecha->date(), QTime(0, 0));
    d.motivo = edMotivo->text();
    // An amount that is empty or cannot be read counts as 0, so the total can be worked out while
    // the user is still typing.
    d.gasto.base = ui::ParseFloat(edBase->text()).value_or(0);
    d.gasto.iva = ui::ParseFloat(edIva->text()).value_or(0);
    d.gasto.cuenta = edCuenta->text().trimmed();
    return d;
}

void TfrmDevolucion::ActualizaTotal()
{
    edTotal->setText(ui::FormatFloat(Devolucion().gasto.Total(), 2, false));
}

void TfrmDevolucion::edCuentaExit()
{
    const QString cuenta = edCuenta->text().trimmed();
    // An empty account raises no message, since the charge may be left out.
    if (!cuenta.isEmpty() && !ExisteCuentaContable(cuenta)) {
        MostrarMensaje(QStringLiteral("La cuenta no está dada de alta"), kError, kBotonOk);
        edCuenta->clear();
    }
}

void TfrmDevolucion::btnAceptarClick()
{
    // Only the charge is put to the check. On a refusal the dialog stays open with what was typed,
    // and Acepta remains false.
    if (const auto rechazo = CompruebaGastoDevolucion(Devolucion().gasto)) {
        MostrarMensaje(*rechazo, kError, kBotonOk);
        return;
    }
    Acepta = true;
    close();
}
