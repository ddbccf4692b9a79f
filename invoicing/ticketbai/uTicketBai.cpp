#include "invoicing/ticketbai/uTicketBai.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "invoicing/ticketbai/ajustesTicketBai.h"
#include "invoicing/ticketbai/envioTicketBai.h"
#include "invoicing/verifactu/uVerQr.h"
#include "ui/errors.h"
#include "ui/formats.h"

namespace {

QPushButton *Boton(const QString &texto, QWidget *padre, QHBoxLayout *fila)
{
    auto *b = new QPushButton(texto, padre);
    b->setAutoDefault(false);
    fila->addWidget(b);
    return b;
}

QLineEdit *Campo(QWidget *padre)
{
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrmticket::Tfrmticket(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Envío de facturas a la diputación"));
    resize(1000, 680);
    auto *columna = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    bEnviar = Boton(QStringLiteral("Enviar"), this, barra);
    bMasivo = Boton(QStringLiteral("Envio masivo"), this, barra);
    bAnular = Boton(QStringLiteral("Anular"), this, barra);
    bAnterior = Boton(QStringLiteral("Anterior"), this, barra);
    bSiguiente = Boton(QStringLiteral("Siguiente"), this, barra);
    bCerrar = Boton(QStringLiteral("Cerrar"), this, barra);
    barra->addStretch(1);
    columna->addLayout(barra);

    auto *centro = new QHBoxLayout;
    auto *filtro = new QGroupBox(QStringLiteral("Opciones de filtrado"), this);
    auto *opciones = new QVBoxLayout(filtro);
    rbEnviadas = new QRadioButton(QStringLiteral("Enviadas"), filtro);
    rbNoEnviadas = new QRadioButton(QStringLiteral("No Enviadas"), filtro);
    rbAnuladas = new QRadioButton(QStringLiteral("Anuladas"), filtro);
    rbNoEnviadas->setChecked(true);
    for (QRadioButton *r : {rbEnviadas, rbNoEnviadas, rbAnuladas})
        opciones->addWidget(r);
    opciones->addStretch(1);
    centro->addWidget(filtro);
    regilla = new QTableWidget(0, 5, this);
    regilla->setHorizontalHeaderLabels({QStringLiteral("Numero Factura"), QStringLiteral("Fecha Factura"),
                                        QStringLiteral("Descripcion"), QStringLiteral("Importe"), QStringLiteral("Estado")});
    regilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    regilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    regilla->setSelectionMode(QAbstractItemView::SingleSelection);
    regilla->verticalHeader()->hide();
    for (int c : {0, 1, 3, 4})
        regilla->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    regilla->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    regilla->setCursor(Qt::PointingHandCursor);
    regilla->setToolTip(QStringLiteral("Haz doble click para enviar la factura"));
    centro->addWidget(regilla, 1);
    columna->addLayout(centro, 1);

    paginas = new QTabWidget(this);
    auto *datos = new QWidget(paginas);
    auto *lado = new QHBoxLayout(datos);
    auto *formulario = new QFormLayout;
    auto *titulo = new QLabel(QStringLiteral("Resultado del envío"), datos);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    formulario->addRow(titulo);
    edEstado = Campo(datos);
    edCodigo = Campo(datos);
    edMensaje = Campo(datos);
    edQr = Campo(datos);
    formulario->addRow(QStringLiteral("Estado del registro: "), edEstado);
    formulario->addRow(QStringLiteral("Código  de error:"), edCodigo);
    formulario->addRow(QStringLiteral("Mensaje:"), edMensaje);
    formulario->addRow(QStringLiteral("Cógigo TBAI:"), edQr);
    lado->addLayout(formulario, 1);
    imgQr = new TCajaQr(datos);
    imgQr->setMinimumSize(160, 160);
    imgQr->setMaximumSize(200, 200);
    lado->addWidget(imgQr);
    paginas->addTab(datos, QStringLiteral("Datos de la factura"));
    memoLog = new QPlainTextEdit(paginas);
    memoLog->setReadOnly(true);
    paginas->addTab(memoLog, QStringLiteral("Log del envío"));
    paginas->setMaximumHeight(250);
    columna->addWidget(paginas);

    ui::Enlaza(bEnviar, [this] { Enviar(); });
    ui::Enlaza(regilla, &QTableWidget::cellDoubleClicked, this, [this] { Enviar(); });
    ui::Enlaza(bMasivo, [this] { EnvioMasivo(); });
    ui::Enlaza(bAnular, [this] { Anular(); });
    connect(bCerrar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(bAnterior, &QPushButton::clicked, this, [this] {
        if (regilla->currentRow() > 0)
            regilla->selectRow(regilla->currentRow() - 1);
    });
    ui::Enlaza(bSiguiente, &QPushButton::clicked, this, [this] {
        if (regilla->currentRow() + 1 < regilla->rowCount())
            regilla->selectRow(regilla->currentRow() + 1);
    });
    for (QRadioButton *r : {rbEnviadas, rbNoEnviadas, rbAnuladas})
        ui::Enlaza(r, [this] { CargaListaTicketBai(); });
    ui::Enlaza(regilla, &QTableWidget::currentCellChanged, this, [this] { muestraResultado(); });
    connect(edQr, &QLineEdit::textChanged, this, [this](const QString &texto) { imgQr->SetImagen(ImagenQr(texto)); });
}

void Tfrmticket::CargaListaTicketBai()
{
    const QStringList estados = rbEnviadas->isChecked()   ? QStringList{QStringLiteral("enviado"), QStringLiteral("Correcto")}
                                : rbAnuladas->isChecked() ? QStringList{QStringLiteral("anulado")}
                                                          : QStringList{QStringLiteral("no enviado"), QStringLiteral("Incorrecto")};
    db::Dataset q(dm->datos, dm->transacion);
    // Issue order, so that a mass sending keeps every issuer's chain in the order of its invoices.
    q.SetSQL(QStringLiteral("SELECT V.CODRECAUDACION, V.ULTFACTURA, V.FECHAEMISION, V.INMUEBLE, V.EUROIMPORTE, V.TICKET_ESTADO "
                            "FROM ALQ_VOLUNTA V JOIN TICKETBAI T ON T.CODPROPIETARIO = V.CODPROPIETARIO "
                            "WHERE T.ACTIVADO = 'S' AND V.FECHAEMISION >= T.FECHAINICIO "
                            "AND (V.TICKET_ESTADO = :E1 OR V.TICKET_ESTADO = :E2) "
                            "ORDER BY V.FECHAEMISION, V.ULTFACTURA, V.CODRECAUDACION"));
    q.ParamByName(QStringLiteral("E1")) = estados.value(0);
    q.ParamByName(QStringLiteral("E2")) = estados.value(estados.size() - 1);
    q.Open();
    regilla->setRowCount(0);
    for (; !q.Eof(); q.Next()) {
        const int fila = regilla->rowCount();
        regilla->insertRow(fila);
        const auto celda = [&](int columna, const QString &texto, Qt::Alignment alineacion = Qt::AlignLeft) {
            auto *item = new QTableWidgetItem(texto);
            item->setTextAlignment(alineacion | Qt::AlignVCenter);
            regilla->setItem(fila, columna, item);
        };
        celda(0, q.Fields(1).AsString().trimmed());
        regilla->item(fila, 0)->setData(Qt::UserRole, q.Fields(0).AsInteger());
        celda(1, ui::FormatDate(q.Fields(2).AsDateTime()));
        celda(2, q.Fields(3).AsString().trimmed());
        celda(3, ui::FormatFloat(q.Fields(4).AsFloat(), 2), Qt::AlignRight);
        celda(4, q.Fields(5).AsString().trimmed());
    }
    if (regilla->rowCount() > 0)
        regilla->selectRow(0);
    muestraResultado();
}

int Tfrmticket::CodigoActual() const
{
    const int fila = regilla->currentRow();
    return fila < 0 || !regilla->item(fila, 0) ? 0 : regilla->item(fila, 0)->data(Qt::UserRole).toInt();
}

void Tfrmticket::muestraResultado()
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT ESTADOREGISTRO, CODIGOERRORREGISTRO, DESCRIPCIONERRORREGISTRO, CODIGOQR "
                            "FROM TICKETBAI_RESULTADO WHERE CODRECAUDACION = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")) = CodigoActual();
    q.Open();
    const bool hay = !q.IsEmpty();
    edEstado->setText(hay ? q.Fields(0).AsString().trimmed().toUpper() : QString());
    edCodigo->setText(hay ? q.Fields(1).AsString().trimmed().toUpper() : QString());
    edMensaje->setText(hay ? q.Fields(2).AsString().trimmed().toUpper() : QString());
    edQr->setText(hay ? q.Fields(3).AsString().trimmed() : QString());
}

void Tfrmticket::procesa(int fila, TAccionTicketBai accion, bool avisar)
{
    if (fila < 0 || !regilla->item(fila, 0))
        return;
    const auto datos = CargaReciboTicketBai(regilla->item(fila, 0)->data(Qt::UserRole).toInt());
    if (!datos || !LeerConfiguracionTicketBai(datos->codpropietario))
        return;
    const bool enviada = datos->estado == QLatin1String(EstadoCorrectoTicketBai) || datos->estado == QLatin1String(EstadoAnuladoTicketBai);
    if (accion == TAccionTicketBai::Enviar && enviada) {
        if (avisar)
            MostrarMensaje(QStringLiteral("Esta factura ya se está enviada"), kInformacion, kBotonOk);
        return;
    }
    if (accion == TAccionTicketBai::Anular && datos->estado != QLatin1String(EstadoCorrectoTicketBai)) {
        MostrarMensaje(QStringLiteral("Esta factura no está enviada"), kInformacion, kBotonOk);
        return;
    }
    QString log;
    EnviaTicketBai(*datos, accion, log);
    memoLog->setPlainText(log);
    if (const auto nuevo = CargaReciboTicketBai(datos->codrecaudacion))
        regilla->item(fila, 4)->setText(nuevo->estado);
    if (fila == regilla->currentRow())
        muestraResultado();
}

void Tfrmticket::Enviar() { procesa(regilla->currentRow(), TAccionTicketBai::Enviar, true); }

void Tfrmticket::Anular() { procesa(regilla->currentRow(), TAccionTicketBai::Anular, true); }

void Tfrmticket::EnvioMasivo()
{
    if (!rbNoEnviadas->isChecked()) {
        rbNoEnviadas->setChecked(true);
        CargaListaTicketBai();
    }
    QApplication::processEvents();
    for (int fila = 0; fila < regilla->rowCount(); ++fila) {
        regilla->selectRow(fila);
        procesa(fila, TAccionTicketBai::Enviar, false);
        QApplication::processEvents();
    }
}

void AbreEnvioTicketBai()
{
    InicializaEstadosTicketBai();
    Tfrmticket frm;
    frm.CargaListaTicketBai();
    frm.exec();
}
