#include "settlements/cierre/uCierreLiquidaciones.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "db/field.h"
#include "masterdata/fincas/fincas.h"
#include "settlements/cierre/cierre.h"
#include "settlements/liquidaciones/marcas.h"
#include "ui/connect.h"
#include "ui/errors.h"

void CierreLiquidaciones()
{
    TfrmCierreLiquidaciones ventana;
    ventana.exec();
}

TfrmCierreLiquidaciones::TfrmCierreLiquidaciones(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmCierreLiquidaciones"));
    setWindowTitle(QStringLiteral("Liquidaciones Pendientes de Cerrar"));
    QLabel *titulo = EncabezadoLista(QStringLiteral("LIQUIDACIONES PENDIENTES DE CERRAR"), Panel1);
    auto *encabezado = new QLabel(QStringLiteral("Seleccione los registros"), Panel1);
    lista = new TListaMarcas(TTablaMarcas::Fincas,
                             {QStringLiteral("Propietario"), QStringLiteral("Finca"), QStringLiteral("Fecha Liquidacion"),
                              QStringLiteral("Saldo Liquidación")},
                             Panel1);
    auto *caja = new QVBoxLayout(Panel1);
    caja->addWidget(titulo);
    caja->addWidget(encabezado);
    caja->addWidget(lista, 1);
    FlatButton2->setText(QStringLiteral("Cerrar liquidaciones"));
    disconnect(FlatButton2, &QPushButton::clicked, this, nullptr);
    ui::Enlaza(FlatButton2, [this] { bCerrarClick(); });
    resize(820, 560);
    ui::Guarded([this] { Abre(); });
}

void TfrmCierreLiquidaciones::Abre()
{
    liquidaciones.clear();
    // A settlement is marked through its building: one open settlement per building.
    lista->Carga(SqlLiquidacionesAbiertas(), QStringLiteral("CODFINCA"),
                 {QStringLiteral("APEYNOM"), QStringLiteral("NOMBRE_FINCA"), QStringLiteral("FECHA_SALDO"),
                  QStringLiteral("SALDO_TOTAL")},
                 {{QStringLiteral("SALDO_TOTAL"), QStringLiteral("#,##0.00")}},
                 [this](db::Dataset &fila) { liquidaciones.push_back(fila.FieldByName(QStringLiteral("CODIGO")).AsInteger()); });
}

int TfrmCierreLiquidaciones::bCerrarClick()
{
    const QTableWidget *grid = lista->grDatos;
    bool marcada = false;
    for (int fila = 0; fila < grid->rowCount() && !marcada; ++fila)
        marcada = grid->item(fila, 0)->checkState() == Qt::Checked;
    if (!marcada) {
        MostrarMensaje(QString::fromUtf8(liquidaciones.empty() ? TextoSinLiquidacionesPendientes : TextoNingunaLiquidacionMarcada),
                       kInformacion, kBotonOk);
        return 0;
    }
    if (MostrarMensaje(QString::fromUtf8(TextoConfirmaCierreLiquidacion), kConfirmacion, kBotonesSiNo) != kSi)
        return 0;
    int cerradas = 0;
    // Whatever happens the list is read again: closed settlements leave it.
    struct AlTerminar
    {
        TfrmCierreLiquidaciones *ventana;
        ~AlTerminar()
        {
            ui::Guarded([this] { ventana->Abre(); });
        }
    } alTerminar{this};
    for (int fila = 0; fila < grid->rowCount(); ++fila) {
        if (grid->item(fila, 0)->checkState() != Qt::Checked)
            continue;
        if (CierraLiquidacion(liquidaciones[size_t(fila)]))
            ++cerradas;
    }
    if (cerradas > 0)
        MostrarMensaje(QStringLiteral("El proceso ha finalizado correctamente"), kInformacion, kBotonOk);
    return cerradas;
}
