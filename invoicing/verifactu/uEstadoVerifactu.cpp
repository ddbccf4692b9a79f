/*
 * Tells the user how a submission to the tax agency ended. MuestraResultadoRegistro decides
 * between silence, a message box and the result window; for the window, MostrarEstadoVerifactu
 * fills the fields and takes the text of the description from LineasDescripcionEstado. The bold
 * heading is built by a free function so that other VeriFactu windows can use it too.
 */
#include "invoicing/verifactu/uEstadoVerifactu.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "invoicing/verifactu/envioVerifactu.h"

QStringList LineasDescripcionEstado(const QString &descripcion, const QString &ficheroRespuesta)
{
    QStringList lineas;
    // The answer file is consulted only when the description is empty.
    if (descripcion.isEmpty() && ErrorCertificadoEnRespuesta(ficheroRespuesta))
        lineas << QStringLiteral("Se ha producido un error al verificar el certificado presentado. Las causas mas probables "
                                 "de este error son:")
               << QStringLiteral("El certificado no ha sido firmado por una autoridad reconocida.")
               << QStringLiteral("El tipo de certificado no es válido para el servicio al que se quiere acceder.")
               << QStringLiteral("El certificado ha expirado.");
    // The description is added even when empty, so the list has at least one line: a certificate
    // error gives four lines of explanation and a blank fifth.
    lineas << descripcion;
    return lineas;
}

QLabel *CabeceraVerifactu(const QString &texto, QWidget *padre)
{
    auto *cabecera = new QLabel(texto, padre);
    // A copy of the label's own font is changed, so family and size stay as they were and just the
    // weight differs.
    QFont letra = cabecera->font();
    letra.setBold(true);
    cabecera->setFont(letra);
    return cabecera;
}

void MostrarEstadoVerifactu(const QString &estado, const QString &codigo, const QString &descripcion,
                            const QString &ficheroRespuesta)
{
    // The window lives on the stack and is destroyed on return, so its fields are filled before
    // exec.
    TfrmEstadoVerifactu frm;
    frm.edEstado->setText(estado);
    frm.edCodigo->setText(codigo);
    for (const QString &linea : LineasDescripcionEstado(descripcion, ficheroRespuesta))
        frm.mDescripcion->appendPlainText(linea);
    frm.exec();
}

void MuestraResultadoRegistro(const TResultadoRegistro &r)
{
    if (r.aceptado)
        return;
    // A text in r.error takes precedence: the fields of r.respuesta are then not shown.
    if (!r.error.isEmpty())
        MostrarMensaje(r.error, kError, kBotonOk);
    else
        MostrarEstadoVerifactu(r.respuesta.estadoEnvio, r.respuesta.codigoError, r.respuesta.descripcion, r.ficheroRespuesta);
}

TfrmEstadoVerifactu::TfrmEstadoVerifactu(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEstadoVerifactu"));
    setWindowTitle(QStringLiteral("Estado del registro"));
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(CabeceraVerifactu(QStringLiteral("ESTADO DEL ENVÍO A AEAT"), this));

    PageControl1 = new QTabWidget(this);
    auto *pagina = new QWidget(PageControl1);
    auto *campos = new QFormLayout(pagina);
    edEstado = new QLineEdit(pagina);
    edCodigo = new QLineEdit(pagina);
    mDescripcion = new QPlainTextEdit(pagina);
    // Read-only instead of disabled, so the texts can still be selected and copied.
    for (QLineEdit *e : {edEstado, edCodigo})
        e->setReadOnly(true);
    mDescripcion->setReadOnly(true);
    mDescripcion->setMinimumSize(480, 160);
    campos->addRow(QStringLiteral("Estado"), edEstado);
    campos->addRow(QStringLiteral("Código Envío"), edCodigo);
    campos->addRow(QStringLiteral("Descripción"), mDescripcion);
    PageControl1->addTab(pagina, QStringLiteral("Resultado del envío "));
    columna->addWidget(PageControl1);

    bCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    columna->addWidget(bCerrar, 0, Qt::AlignRight);
    connect(bCerrar, &QPushButton::clicked, this, &QWidget::close);
}
