#include "settlements/cierre/cierre.h"

#include <stdexcept>

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/listaMarcas.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/savepoint.h"
#include "db/statements.h"
#include "masterdata/fincas/fincas.h"
#include "settlements/liquidaciones/marcas.h"
#include "sys/error.h"
#include "ui/errors.h"
#include "ui/formats.h"

TCierre CierraLiquidacion(db::Database &base, db::Transaction &transaccion, int codliquidacion)
{
    int hecho = 0;
    db::Savepoint punto(base, transaccion, QStringLiteral("CIERRA_LIQUIDACION"));
    // The settlement's receipts are closed with it.
    punto.Writes(QStringLiteral("ALQ_VOLUNTA"));
    try {
        hecho = db::VariantToInteger(db::ExecProcedure(base, transaccion, QStringLiteral("SPLIQUIDACION_CIERRE"),
                                                       {{QStringLiteral("CODLIQUIDACION"), codliquidacion}},
                                                       QStringLiteral("HECHO")));
    } catch (const db::Error &error) {
        // The procedure's writes went with it: nothing is left half closed.
        if (!error.IsLockConflict() && !error.IsUniqueViolation())
            throw;
        throw platform::Refusal(TextoCierreOcupado);
    }
    punto.Keep();
    transaccion.CommitRetaining();
    punto.Announce();
    return hecho == 1 ? TCierre::Cerrada : hecho == 0 ? TCierre::YaCerrada : TCierre::NoExiste;
}

bool CierraLiquidacion(int codliquidacion)
{
    switch (CierraLiquidacion(dm->datos, dm->transacion, codliquidacion)) {
    case TCierre::Cerrada:
        return true;
    case TCierre::YaCerrada:
        MostrarMensaje(QString::fromUtf8(TextoLiquidacionYaCerrada), kInformacion, kBotonOk);
        return false;
    case TCierre::NoExiste:
        MostrarMensaje(QString::fromUtf8(TextoLiquidacionInexistente), kInformacion, kBotonOk);
        return false;
    }
    return false;
}

QString SqlLiquidacionesAbiertas()
{
    return QStringLiteral("SELECT l.CODIGO, l.CODFINCA, l.SALDO_TOTAL, l.FECHA_SALDO, f.NOMBRE_FINCA, f.MARCA, p.APEYNOM "
                          "FROM LIQUIDACION l JOIN ALQ_FINCAS f ON f.CODIGO = l.CODFINCA "
                          "LEFT JOIN ALQ_PROPIETARIOS p ON p.CODIGO = f.CODPROPIETARIO "
                          "WHERE l.CERRADA <> 'S' ORDER BY p.APEYNOM, f.NOMBRE_FINCA");
}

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
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(SqlLiquidacionesAbiertas());
    q.Open();
    QTableWidget *grid = lista->grDatos;
    grid->setRowCount(0);
    liquidaciones.clear();
    for (; !q.Eof(); q.Next()) {
        const int fila = grid->rowCount();
        grid->insertRow(fila);
        // A settlement is marked through its building: one open settlement per building.
        grid->setItem(fila, 0, CeldaMarca(q.FieldByName(QStringLiteral("CODFINCA")).AsInteger(),
                                          q.FieldByName(QStringLiteral("MARCA")).AsString().trimmed() == QLatin1String("S")));
        grid->setItem(fila, 1, CeldaTexto(q.FieldByName(QStringLiteral("APEYNOM")).AsString().trimmed()));
        grid->setItem(fila, 2, CeldaTexto(q.FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString().trimmed()));
        grid->setItem(fila, 3, CeldaTexto(ui::FormatDate(q.FieldByName(QStringLiteral("FECHA_SALDO")).AsDateTime())));
        QTableWidgetItem *saldo = CeldaTexto(ui::FormatFloat(q.FieldByName(QStringLiteral("SALDO_TOTAL")).AsFloat(), 2));
        saldo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(fila, 4, saldo);
        liquidaciones.push_back(q.FieldByName(QStringLiteral("CODIGO")).AsInteger());
    }
    grid->resizeColumnsToContents();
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
