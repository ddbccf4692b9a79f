/*
 * Collects the four parts of an account number in a modal dialog and hands back the IBAN start
 * worked out from them. IBANDesdeCCC keeps the dialog on the stack, waits for it to close and
 * copies the results out of its public members; GruposIbanDesdeCCC calls it and regroups the
 * digits. CalculaIbanDesdeCCC does the calculation and the checks, so the dialog only gathers
 * text, shows the completed parts and stays open while there is a message.
 */
#include "core/ventanas/uCalculoIban.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "core/comun/cuentas.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBancos.h"
#include "ui/connect.h"

void IBANDesdeCCC(QString &iban, QString &banco, QString &sucursal, bool &aceptado, QString &cuenta, QString &dc)
{
    TfrmCalculoIban frm;
    frm.exec();
    // The flag decides, not the result of exec. Esc rejects the dialog without passing through
    // btnCancelarClick, and Aceptado then still holds its initial false.
    aceptado = frm.Aceptado;
    if (!aceptado)
        return;
    iban = frm.Iban;
    banco = frm.edBanco->text();
    sucursal = frm.edSucursal->text();
    dc = frm.edDC->text();
    cuenta = frm.edCuenta->text();
}

std::optional<TGruposIban> GruposIbanDesdeCCC()
{
    QString iban, banco, sucursal, cuenta, dc;
    bool aceptado = false;
    IBANDesdeCCC(iban, banco, sucursal, aceptado, cuenta, dc);
    if (!aceptado)
        return std::nullopt;
    // Control digits and account number are joined first because the groups cut across them: "12"
    // and "3456789012" give "123456789012", split into "1234", "5678" and "9012".
    const QString resto = dc + cuenta;
    return TGruposIban{iban, banco, sucursal, resto.mid(0, 4), resto.mid(4, 4), resto.mid(8, 4)};
}

TfrmCalculoIban::TfrmCalculoIban(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalculoIban"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Calcular IBAN a partir de un CCC"));
    lblTitulo = new QLabel(QStringLiteral("Calcular IBAN a partir de un número de cuenta corriente ( ccc )"), this);
    lblCuenta = new QLabel(QStringLiteral("Número de cuenta "), this);
    // Digits only: the validator lets Backspace and the cursor keys through.
    const auto *digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    edBanco = new QLineEdit(this);
    edSucursal = new QLineEdit(this);
    edDC = new QLineEdit(this);
    edCuenta = new QLineEdit(this);
    const std::pair<QLineEdit *, int> cajas[] = {{edBanco, 4}, {edSucursal, 4}, {edDC, 2}, {edCuenta, 10}};
    // The limits add up to 20 digits. The validator also accepts an empty box, so short or blank
    // parts can reach the calculation.
    for (const auto &[caja, longitud] : cajas) {
        caja->setMaxLength(longitud);
        caja->setValidator(digitos);
    }
    btnBuscaBanco = new QPushButton(QStringLiteral("..."), this);
    btnBuscaBanco->setToolTip(QStringLiteral("Fichero de Bancos y Sucursales"));
    btnCalcular = new QPushButton(QStringLiteral("Calcular iban"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Qt makes a dialog's push buttons respond to Enter by default; with that off, Enter in a box
    // presses none of them.
    for (QPushButton *b : {btnBuscaBanco, btnCalcular, btnCancelar})
        b->setAutoDefault(false);

    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(lblCuenta);
    cuenta->addWidget(edBanco);
    cuenta->addWidget(edSucursal);
    cuenta->addWidget(btnBuscaBanco);
    cuenta->addWidget(edDC);
    cuenta->addWidget(edCuenta, 2);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCalcular);
    botones->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addLayout(cuenta);
    layout->addLayout(botones);
    // Borderless: a frame keeps it visible against the window behind it.
    setStyleSheet(QStringLiteral("TfrmCalculoIban { border: 1px solid palette(dark); }"));

    ui::Enlaza(btnBuscaBanco, &QPushButton::clicked, this, [this] { btnBuscaBancoClick(); });
    ui::Enlaza(btnCalcular, &QPushButton::clicked, this, [this] { btnCalcularClick(); });
    ui::Enlaza(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfrmCalculoIban::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With no parent to be placed over, the window is centred by hand: on a 1920x1040 area a
    // 600x120 dialog moves to (660, 460).
    if (!parentWidget()) {
        if (const QScreen *pantalla = QGuiApplication::primaryScreen())
            move(pantalla->availableGeometry().center() - rect().center());
    }
    edBanco->setFocus();
}

void TfrmCalculoIban::btnBuscaBancoClick()
{
    QString banco, sucursal;
    SeleccionaBancoSucursal(banco, sucursal);
    // No bank came back, so what was already typed stays.
    if (banco.isEmpty())
        return;
    edBanco->setText(banco);
    edSucursal->setText(sucursal);
    edDC->setFocus();
}

void TfrmCalculoIban::btnCalcularClick()
{
    const TCalculoIban calculo =
        CalculaIbanDesdeCCC({edBanco->text(), edSucursal->text(), edDC->text(), edCuenta->text()});
    // Written back before the message is looked at, so the user sees the parts as completed even
    // when they are refused.
    edBanco->setText(calculo.partes.banco);
    edSucursal->setText(calculo.partes.sucursal);
    edDC->setText(calculo.partes.dc);
    edCuenta->setText(calculo.partes.cuenta);
    if (!calculo.mensaje.isEmpty()) {
        MostrarMensaje(calculo.mensaje, kError, kBotonOk);
        if (calculo.enfocaDC)
            edDC->setFocus();
        return;
    }
    // Both results are set before accept() ends the modal loop, since the caller reads them right
    // after.
    Iban = calculo.iban;
    Aceptado = true;
    accept();
}

void TfrmCalculoIban::btnCancelarClick()
{
    Aceptado = false;
    reject();
}
