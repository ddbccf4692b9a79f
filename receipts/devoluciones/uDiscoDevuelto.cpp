#include "receipts/devoluciones/uDiscoDevuelto.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/base/moduloDatos.h"
#include "core/comun/formularios.h"
#include "core/ventanas/listaMarcas.h"
#include "receipts/devoluciones/listadoDevueltos.h"
#include "receipts/domiciliados/ficheroCsb58.h"
#include "receipts/domiciliados/ficheroSepa.h"
#include "receipts/remesas/uModificaRemesa.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/formats.h"
#include "ui/icons.h"

void AbreRecibosDevueltos()
{
    TfrmDiscoDevuelto ventana;
    ventana.Abre();
    ventana.exec();
}

TfrmDiscoDevuelto::TfrmDiscoDevuelto(QWidget *parent) : TwndMantenimientoSQL(parent)
{
    setObjectName(QStringLiteral("frmDiscoDevuelto"));
    setWindowTitle(QStringLiteral("Reenviar recibos devueltos "));
    resize(900, 650);
    FormTipo = ftMantenimiento;

    qryDatos->SetSQL(SqlRemesasDevueltas());
    grTabla->SetColumns({{QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")},
                         {QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión")},
                         {QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo")},
                         {QStringLiteral("FALTA"), QStringLiteral("Fecha Alta")}});
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};

    grRecibos = new QTableWidget(0, 6, this);
    grRecibos->setObjectName(QStringLiteral("grRecibos"));
    grRecibos->setHorizontalHeaderLabels({QStringLiteral("Apellidos y Nombre"), QStringLiteral("Inmueble"),
                                          QStringLiteral("Ref.Recibo"), QStringLiteral("Importe"),
                                          QStringLiteral("Cobrado"), QStringLiteral("Enviar")});
    grRecibos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grRecibos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grRecibos->verticalHeader()->hide();
    grRecibos->horizontalHeader()->setStretchLastSection(true);
    cuerpo_->addWidget(grRecibos);
    connect(grRecibos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *celda) {
        if (celda->column() == 5 && celda->row() < recibos.size())
            recibos[celda->row()].marcado = celda->checkState() == Qt::Checked;
    });
    // Moving to another batch shows its receipts with the ticks an earlier print stored.
    ui::Enlaza(qryDatos, &db::Dataset::currentChanged, this, [this] { cargaRecibos(); });

    for (ui::BarItem *oculto : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3})
        oculto->SetVisibility(ui::BarItem::Visibility::Never);
    dxBarLargeButton7->setText(QStringLiteral("Cambiar fecha"));
    dxBarLargeButton7->setIcon(ui::ThemeIcon(QStringLiteral("x-office-calendar")));
    dxBarLargeButton8->setText(QStringLiteral("Generar fichero"));
    dxBarLargeButton8->setIcon(ui::ThemeIcon(QStringLiteral("document-save")));
    dxBarLargeButton9->setText(QStringLiteral("Imprimir"));
    dxBarLargeButton7->OnClick = [this] { btnCambiarFechaClick(); };
    dxBarLargeButton8->OnClick = [this] { btnGenerarFicheroClick(); };
    dxBarLargeButton9->OnClick = [this] { btnImprimirClick(); };

    menuFichero = new QMenu(this);
    GeneraCsb58Accion = menuFichero->addAction(QStringLiteral("Generar fichero según norma csb 58"));
    GeneraSepaAccion = menuFichero->addAction(QStringLiteral("Generar fichero según norma Sepa XML"));
    ui::Enlaza(GeneraCsb58Accion, &QAction::triggered, this, [this] { GeneraFichero(&generaDomiciliados58); });
    ui::Enlaza(GeneraSepaAccion, &QAction::triggered, this, [this] { GeneraFichero(&generaSepa_xml); });
}

int TfrmDiscoDevuelto::remesaActual() const
{
    if (!qryDatos->HasCurrentRow())
        return 0;
    return qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger();
}

void TfrmDiscoDevuelto::Abre()
{
    qryDatos->Open();
    MarcaDevueltos();
}

void TfrmDiscoDevuelto::MarcaDevueltos()
{
    cargaRecibos();
    ::MarcaDevueltos(recibos);
    muestraRecibos();
}

void TfrmDiscoDevuelto::cargaRecibos()
{
    const int remesa = remesaActual();
    recibos = remesa ? RecibosDevueltos(remesa) : QList<TReciboDevuelto>();
    muestraRecibos();
}

void TfrmDiscoDevuelto::muestraRecibos()
{
    const QSignalBlocker bloqueo(grRecibos);
    grRecibos->setRowCount(int(recibos.size()));
    for (int fila = 0; fila < recibos.size(); ++fila) {
        const TReciboDevuelto &r = recibos[fila];
        const QString textos[] = {r.apeynom, r.nombreFinca, r.refrecibo, ui::FormatCurrency(r.euroimporte),
                                  ui::FormatCurrency(r.aeuroimporte)};
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem *celda = CeldaTexto(textos[c]);
            if (c >= 3)
                celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grRecibos->setItem(fila, c, celda);
        }
        auto *marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marca->setCheckState(r.marcado ? Qt::Checked : Qt::Unchecked);
        grRecibos->setItem(fila, 5, marca);
    }
    grRecibos->resizeColumnsToContents();
}

void TfrmDiscoDevuelto::btnCambiarFechaClick()
{
    if (!remesaActual())
        return;
    if (!ModificaFechasRemesa(remesaActual(), false, qryDatos->FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date(),
                              qryDatos->FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date()))
        return;
    RefrescarConservandoPosicion(*qryDatos);
    MarcaDevueltos();
}

void TfrmDiscoDevuelto::btnImprimirClick()
{
    if (!remesaActual())
        return;
    GrabaMarcas(recibos);
    // The ticks are shared through the receipts: every workstation sees what was printed.
    dm->transacion.CommitRetaining();
    ImprimeDevueltos(remesaActual());
}

void TfrmDiscoDevuelto::btnGenerarFicheroClick()
{
    if (remesaActual())
        menuFichero->popup(QCursor::pos());
}

TOrigenFichero TfrmDiscoDevuelto::Origen() const
{
    TOrigenFichero origen;
    origen.tipo = TTipoFichero::Reenvio;
    origen.codigo = remesaActual();
    origen.marcados = RecibosMarcados(recibos);
    return origen;
}

void TfrmDiscoDevuelto::GeneraFichero(bool (*generador)(const TOrigenFichero &))
{
    if (!remesaActual())
        return;
    if (!generador(Origen()))
        return;
    // The receipts collected again leave the lists; what stays shows the ticks stored by printing.
    qryDatos->Reopen();
    cargaRecibos();
}
