#include "receipts/remesas/uModificaRemesa.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "receipts/remesas/modificaRemesa.h"
#include "ui/connect.h"
#include "ui/dateedit.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

namespace {


// "&Aceptar" runs the dialog's own handler, which closes only once the change is written.
void PreparaBotones(TfrmHijo2A &dialogo, const std::function<void()> &aceptar)
{
    dialogo.FlatButton3->setText(QStringLiteral("&Cancelar"));
    dialogo.FlatButton2->setDefault(true);
    QObject::disconnect(dialogo.FlatButton2, &QPushButton::clicked, nullptr, nullptr);
    ui::Enlaza(dialogo.FlatButton2, &QPushButton::clicked, &dialogo, [aceptar] { aceptar(); });
}

// Runs a step that may refuse (its text) or fail in the database, and says either; true when it went.
bool SinRechazo(const std::function<QString()> &paso)
{
    try {
        const QString rechazo = paso();
        if (!rechazo.isEmpty()) {
            MostrarMensaje(rechazo, kError, kBotonOk);
            return false;
        }
    } catch (const db::Misuse &) {
        throw;
    } catch (const db::Error &) {
        MostrarMensaje(QStringLiteral("El proceso no se ha podido realizar"), kError, kBotonOk);
        return false;
    }
    return true;
}

// The question, the write and its outcome, shared by both dialogs; true when written. What is said
// to be done is committed first.
bool ConfirmaYGraba(const std::function<QString()> &graba)
{
    const auto grabaYConfirma = [&] {
        const QString rechazo = graba();
        if (rechazo.isEmpty())
            dm->transacion.CommitRetaining();
        return rechazo;
    };
    if (MostrarMensaje(QStringLiteral("¿Está seguro de grabar los datos?"), kConfirmacion, kBotonesSiNo) != kSi ||
        !SinRechazo(grabaYConfirma))
        return false;
    MostrarMensaje(QStringLiteral("El proceso ha finalizado correctamente"), kInformacion, kBotonOk);
    return true;
}

} // namespace

TfrmModificaRemesa::TfrmModificaRemesa(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmModificaRemesa"));
    setWindowTitle(QStringLiteral("Modifica el texto de la remesa"));
    edTexto = new QLineEdit(Panel1);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMaxLength(50);
    ui::TypeInUpperCase(edTexto);
    auto *filas = new QFormLayout(Panel1);
    filas->addRow(QStringLiteral("Texto de la remesa"), edTexto);
    PreparaBotones(*this, [this] { bAceptarClick(); });
}

void TfrmModificaRemesa::bAceptarClick()
{
    const QString texto = edTexto->text().trimmed();
    if (texto.isEmpty()) {
        MostrarMensaje(QStringLiteral("Debe indicar el texto de la remesa"), kInformacion, kBotonOk);
        edTexto->setFocus();
        return;
    }
    if (!ConfirmaYGraba([&] {
            GrabaTextoRemesa(CodRemesas, texto);
            return QString();
        }))
        return;
    Grabado = true;
    lAceptar = true;
    close();
}

bool ModificaTextoRemesa(int codremesas, const QString &texto)
{
    TfrmModificaRemesa dialogo;
    dialogo.CodRemesas = codremesas;
    dialogo.edTexto->setText(texto.trimmed().toUpper());
    dialogo.exec();
    return dialogo.Grabado;
}

TfrmModificaFechas::TfrmModificaFechas(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmModificaFechas"));
    setWindowTitle(QStringLiteral("Modifica las fechas"));
    lbTitulo = new QLabel(QStringLiteral("Modificar las fechas"), Panel1);
    edFechaEmision = ui::NewDateEdit(Panel1, QStringLiteral("edFechaEmision"));
    edFechaCargo = ui::NewDateEdit(Panel1, QStringLiteral("edFechaCargo"));
    auto *filas = new QFormLayout(Panel1);
    filas->addRow(lbTitulo);
    filas->addRow(QStringLiteral("Fecha Emisión"), edFechaEmision);
    filas->addRow(QStringLiteral("Fecha Cargo"), edFechaCargo);
    PreparaBotones(*this, [this] { bAceptarClick(); });
}

void TfrmModificaFechas::bAceptarClick()
{
    // A disabled issue date still writes back the date it was given.
    const QDate emision = edFechaEmision->date(), cargo = edFechaCargo->date();
    if (!ConfirmaYGraba([&] { return GrabaFechasRemesa(CodRemesas, emision, cargo); }))
        return;
    Grabado = true;
    lAceptar = true;
    close();
}

bool ModificaFechasRemesa(int codremesas, bool cambiaEmision, const QDate &fechaEmision, const QDate &fechaCargo)
{
    if (!SinRechazo([&] { return MotivoNoCambiarFechas(codremesas); }))
        return false;
    TfrmModificaFechas dialogo;
    dialogo.CodRemesas = codremesas;
    dialogo.edFechaEmision->setDate(fechaEmision);
    dialogo.edFechaEmision->setEnabled(cambiaEmision);
    dialogo.edFechaCargo->setDate(fechaCargo);
    dialogo.exec();
    return dialogo.Grabado;
}
