#include "receipts/domiciliados/uModSepa.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "receipts/domiciliados/empresaSepa.h"
#include "ui/connect.h"
#include "ui/uppercase.h"

namespace {

QLineEdit *EditorSepa(QWidget *padre, const char *nombre, int longitud, bool mayusculas)
{
    auto *editor = new QLineEdit(padre);
    editor->setObjectName(QLatin1String(nombre));
    editor->setMaxLength(longitud);
    if (mayusculas)
        ui::TypeInUpperCase(editor);
    return editor;
}

} // namespace

TfrmModSepa::TfrmModSepa(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmModSepa"));
    setWindowTitle(QStringLiteral("Datos del presentador ( norma SEPA )"));
    auto *presentador = new QGroupBox(QStringLiteral("Datos del presentador del fichero "), Panel1);
    edCif = EditorSepa(presentador, "edCif", 9, true);
    edNombre = EditorSepa(presentador, "edNombre", 40, false);
    edSufijo = EditorSepa(presentador, "edSufijo", 3, false);
    auto *filas = new QFormLayout(presentador);
    filas->addRow(QStringLiteral("Cif"), edCif);
    filas->addRow(QStringLiteral("Nombre"), edNombre);
    filas->addRow(QStringLiteral("Sufijo"), edSufijo);
    auto *grupoConcepto = new QGroupBox(QStringLiteral("Descripción del concepto"), Panel1);
    edConcepto = EditorSepa(grupoConcepto, "edConcepto", 100, true);
    auto *filaConcepto = new QFormLayout(grupoConcepto);
    filaConcepto->addRow(QStringLiteral("Concepto"), edConcepto);
    auto *layout = new QVBoxLayout(Panel1);
    layout->addWidget(presentador);
    layout->addWidget(grupoConcepto);

    FlatButton3->setText(QStringLiteral("&Cancelar"));
    FlatButton2->setDefault(true);
    disconnect(FlatButton2, &QPushButton::clicked, nullptr, nullptr);
    disconnect(FlatButton3, &QPushButton::clicked, nullptr, nullptr);
    ui::Enlaza(FlatButton2, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    ui::Enlaza(FlatButton3, &QPushButton::clicked, this, [this] { bCancelarClick(); });
}

void TfrmModSepa::bAceptarClick()
{
    const TPresentadorSepa presentador{edCif->text().trimmed(), edNombre->text().trimmed(), edSufijo->text().trimmed()};
    if (const auto rechazo = CompruebaPresentador(presentador, edConcepto->text())) {
        MostrarMensaje(rechazo->texto, kError, kBotonOk);
        QLineEdit *const campos[] = {edCif, edNombre, edSufijo, edConcepto};
        campos[int(rechazo->campo)]->setFocus();
        return;
    }
    try {
        GrabaPresentadorSepa(presentador);
    } catch (const db::Error &error) {
        MostrarMensaje(TextoError(error), kError, kBotonOk);
        return;
    }
    Acepta = true;
    lAceptar = true;
    close();
}

void TfrmModSepa::bCancelarClick()
{
    Acepta = false;
    lAceptar = false;
    close();
}

void DatosPresentadorSepa(QString &concepto, bool &aceptado)
{
    const TPresentadorSepa presentador = LeePresentadorSepa();
    TfrmModSepa dialogo;
    dialogo.edCif->setText(presentador.nif.trimmed());
    dialogo.edNombre->setText(presentador.nombre.trimmed());
    dialogo.edSufijo->setText(presentador.sufijo.trimmed());
    dialogo.exec();
    aceptado = dialogo.Acepta;
    concepto = aceptado ? dialogo.edConcepto->text().trimmed() : QString();
}
