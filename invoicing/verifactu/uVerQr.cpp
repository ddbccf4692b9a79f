/*
 * Shows what was recorded of an invoice's submission, with its fingerprint, QR code and list of
 * movements, and lets the user annul it. TfrmVerQrBase builds the window and reads the movements
 * from the table and key column that each derived window passes to it. Annulling goes through
 * SistemaActivo, CertificadoListo and Anula in that order, and a false from either of the first
 * two ends the attempt. The derived windows differ in the configuration they check and in the call
 * that annuls.
 */
#include "invoicing/verifactu/uVerQr.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "invoicing/verifactu/ajustesVerifactu.h"
#include "invoicing/verifactu/uConfiguraVerifactu.h"
#include "invoicing/verifactu/uEstadoVerifactu.h"
#include "invoicing/verifactu/verifactuHonorarios.h"
#include "invoicing/verifactu/verifactuRecibos.h"
#include "masterdata/propietarios/uPropietarios.h"
#include "report/barcode.h"
#include "ui/dbgrid.h"

QImage ImagenQr(const QString &texto)
{
    // Without a text the result is a null image, which TCajaQr paints as a blank white box.
    if (texto.isEmpty())
        return {};
    return report::QRCode(texto, 'L', 1);
}

QSize TamanoQr(const QSize &caja, const QSize &imagen)
{
    // An empty image would make the scale divide by zero.
    if (imagen.isEmpty())
        return {0, 0};
    // The shorter side of the box sets the scale, which keeps the proportions and lets a square
    // code fit whole. A 50 x 50 image in a 300 x 200 box is scaled by 200 / 50 = 4 and measures
    // 200 x 200. Fractions of a pixel are cut off.
    const double escala = caja.width() < caja.height() ? double(caja.width()) / imagen.width()
                                                        : double(caja.height()) / imagen.height();
    return {int(imagen.width() * escala), int(imagen.height() * escala)};
}

TCajaQr::TCajaQr(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(219, 219);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TCajaQr::SetImagen(const QImage &imagen)
{
    // The image is kept at its own size and scaled anew at each painting, so resizing the window
    // does not degrade it. A null image clears the box.
    imagen_ = imagen;
    update();
}

void TCajaQr::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The white ground is painted whatever the theme, as the code needs contrast between its dark
    // modules and what surrounds them.
    p.fillRect(rect(), Qt::white);
    if (imagen_.isNull())
        return;
    // Module edges must stay sharp for a phone to read the code.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), TamanoQr(size(), imagen_.size())), imagen_);
}

TfrmVerQrBase::TfrmVerQrBase(const QString &tabla, const QString &columnaClave, int clave, QWidget *parent)
    : ui::Form(parent), clave_(clave)
{
    setWindowTitle(QStringLiteral("Estado del registro en hacienda"));
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(CabeceraVerifactu(QStringLiteral("Datos de la factura en la aeat"), this));

    PageControl1 = new QTabWidget(this);
    auto *informacion = new QWidget(PageControl1);
    auto *campos = new QFormLayout(informacion);
    edHuella = new QLineEdit(informacion);
    edHuella->setReadOnly(true);
    edHuella->setMinimumWidth(480);
    imgQr = new TCajaQr(informacion);
    bAnular = new QPushButton(QStringLiteral("Anular envío"), informacion);
    // Enter must not start an annulment by accident.
    bAnular->setAutoDefault(false);
    campos->addRow(QStringLiteral("Huella"), edHuella);
    campos->addRow(QStringLiteral("Código qr"), imgQr);
    campos->addRow(QString(), bAnular);
    PageControl1->addTab(informacion, QStringLiteral("Información encontrada"));

    qryMovimientos = new db::Dataset(dm->datos, dm->transacion, this);
    grMovimientos = new ui::DBGrid(PageControl1);
    grMovimientos->SetColumns({{QStringLiteral("FECHAENVIO"), QStringLiteral("Fecha Envio")},
                               {QStringLiteral("MOVIMIENTO"), QStringLiteral("Movimiento")},
                               {QStringLiteral("HUELLA"), QStringLiteral("Huella")}});
    grMovimientos->View()->horizontalHeader()->setStretchLastSection(true);
    PageControl1->addTab(grMovimientos, QStringLiteral("Movimientos"));
    columna->addWidget(PageControl1, 1);

    bCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    bCerrar->setAutoDefault(false);
    columna->addWidget(bCerrar, 0, Qt::AlignRight);

    connect(bCerrar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(bAnular, [this] { bAnularClick(); });
    // Returns to the first page, whose contents are those set by abre on opening.
    ui::Enlaza(grMovimientos, &ui::DBGrid::doubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
    // Comes last because it fills the fingerprint box, the QR box and the grid, which have to
    // exist by then.
    abre(tabla, columnaClave);
}

void TfrmVerQrBase::abre(const QString &tabla, const QString &columnaClave)
{
    // SQL takes no parameters for table or column names, so these are put into the text; they come
    // from literals in the derived constructors. The key is a bound parameter. The descending ID
    // puts the latest movement first, and the code below relies on that to read it as the current
    // row.
    qryMovimientos->SetSQL(QStringLiteral("SELECT FECHAENVIO, MOVIMIENTO, HUELLA, CODIGOQR FROM %1 WHERE %2 = :clave ORDER BY ID DESC")
                               .arg(tabla, columnaClave));
    qryMovimientos->ParamByName(QStringLiteral("clave")) = clave_;
    qryMovimientos->Open();
    grMovimientos->SetDataset(qryMovimientos);
    // With no movements the boxes stay blank and ultimoMovimiento_ stays empty.
    if (qryMovimientos->HasCurrentRow()) {
        ultimoMovimiento_ = qryMovimientos->FieldByName(QStringLiteral("MOVIMIENTO")).AsString().trimmed();
        edHuella->setText(qryMovimientos->FieldByName(QStringLiteral("HUELLA")).AsString().trimmed());
        imgQr->SetImagen(ImagenQr(qryMovimientos->FieldByName(QStringLiteral("CODIGOQR")).AsString().trimmed()));
    }
}

void TfrmVerQrBase::bAnularClick()
{
    // The system's state is checked before anything is asked. When the user goes off to activate
    // it the answer is still false, so the annulment has to be requested again.
    if (!SistemaActivo())
        return;
    // If the latest movement is already an annulment there is nothing left to annul. The value was
    // trimmed when read, so blanks around it do not spoil the comparison.
    if (ultimoMovimiento_ == QStringLiteral("anulacion")) {
        MostrarMensaje(QStringLiteral("El registro no está presentado en hacienda"), kInformacion, kBotonOk);
        return;
    }
    if (MostrarMensaje(QStringLiteral("¿Está seguro que desea anular el envío de la factura mediante verifactu?"), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    // Checked after the user has said yes, because a missing certificate can lead to another
    // screen.
    if (!CertificadoListo())
        return;
    // One annulment per opening: the window keeps showing what it found, whatever the outcome.
    bAnular->setEnabled(false);
    Anula();
}

namespace {

// Shared by both windows, which ask the same question about different configurations.
const QString TextoDesactivado = QStringLiteral("Tiene el sistema verifactu desactivado , ¿Desea activarlo?");

} // namespace

// The receipt's code is the key of the movements; the owner's code is kept apart because the
// configuration and the certificate belong to the owner.
Tfrmverqr::Tfrmverqr(int codrecaudacion, int codpropietario, QWidget *parent)
    : TfrmVerQrBase(QStringLiteral("HUELLAS_PROPIETARIOS"), QStringLiteral("CODRECAUDACION"), codrecaudacion, parent),
      propietario_(codpropietario)
{
    setObjectName(QStringLiteral("frmverqr"));
}

bool Tfrmverqr::SistemaActivo()
{
    if (VerifactuActivoPropietario(propietario_))
        return true;
    // Yes opens the owner's screen, but whatever is changed there is not checked again here: the
    // result is false either way.
    if (MostrarMensaje(TextoDesactivado, kConfirmacion, kBotonesSiNo) == kSi) {
        QString codigo = QString::number(propietario_);
        SeleccionaPropietario(codigo);
    }
    return false;
}

bool Tfrmverqr::CertificadoListo()
{
    QString certificado;
    // The call leaves its result in certificado, and an empty one means that the owner has none
    // configured. The user is told and taken to the owner's screen, and the annulment stops.
    CertificadoPropietario(propietario_, certificado);
    if (!certificado.isEmpty())
        return true;
    MostrarMensaje(QStringLiteral("No esta configurado el sistema verifactu para este propietario , debe ir a la pantalla de "
                                  "propietarios y configurar los datos de VeriFactu"),
                   kInformacion, kBotonOk);
    QString codigo = QString::number(propietario_);
    SeleccionaPropietario(codigo);
    return false;
}

// Here clave_ is the CODRECAUDACION given to the constructor.
void Tfrmverqr::Anula() { AnularReciboVerifactu(clave_); }

Tfrmverqrhonorarios::Tfrmverqrhonorarios(int codfactura, QWidget *parent)
    : TfrmVerQrBase(QStringLiteral("HUELLAS"), QStringLiteral("CODFACTURA"), codfactura, parent)
{
    setObjectName(QStringLiteral("frmverqrhonorarios"));
}

// Follows the same course as the owners' window, with the company's own configuration in place of
// an owner's: Yes opens its window and the result is still false.
bool Tfrmverqrhonorarios::SistemaActivo()
{
    if (LeerConfiguracionVerifactu())
        return true;
    if (MostrarMensaje(TextoDesactivado, kConfirmacion, kBotonesSiNo) == kSi)
        ConfiguraVerifactu();
    return false;
}

// Here clave_ is the CODFACTURA of the fee invoice.
void Tfrmverqrhonorarios::Anula() { AnularHonorariosVerifactu(clave_); }

void VerEstadoVerifactu(int codrecaudacion, int codpropietario)
{
    // The window lives on the stack: exec holds the caller until it is closed, and it is destroyed
    // on return.
    Tfrmverqr frm(codrecaudacion, codpropietario);
    frm.exec();
}

void VerEstadoVerifactuHonorarios(int codfactura)
{
    Tfrmverqrhonorarios frm(codfactura);
    frm.exec();
}
