#include "receipts/domiciliados/aplicaDomiciliados.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/error.h"
#include "core/comun/fechas.h"
#include "core/comun/importes.h"

namespace {

// What every "Pagos" starts with: the row's mark as stored, the refusal of an applied one and the
// question; false when it must stop (also when the row is gone).
bool PuedeAplicar(const QString &tabla, const QString &clave, int codigo)
{
    const QVariant marca = db::ReadValue(
        dm->datos, dm->transacion,
        QStringLiteral("SELECT COALESCE(APLICADO_DOMI, 'N') FROM %1 WHERE %2 = :CODIGO").arg(tabla, clave),
        {{QStringLiteral("CODIGO"), codigo}});
    if (!marca.isValid())
        return false;
    if (marca.toString().trimmed() == QLatin1String("S")) {
        MostrarMensaje(QString::fromUtf8(TextoRemesaAplicada), kConfirmacion, kBotonOk);
        return false;
    }
    return MostrarMensaje(QString::fromUtf8(TextoConfirmaAplicar), kConfirmacion, kBotonesSiNo) == kSi;
}

QDate FechaCargo(const QString &tabla, const QString &clave, int codigo)
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT FECHACARGO FROM %1 WHERE %2 = :CODIGO").arg(tabla, clave),
                         {{QStringLiteral("CODIGO"), codigo}})
        .toDate();
}

} // namespace

void DaCobroDomiciliados(int codremesas, const QDate &cargo)
{
    PuntoSalvado punto("COBRO_DOMICILIADOS");
    punto.Writes(QStringLiteral("ALQ_VOLUNTA"));
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_DARCOBRODOMI"),
                      {{QStringLiteral("CODREMESA"), codremesas},
                       {QStringLiteral("EJERCICIO"), cargo.year()},
                       {QStringLiteral("PERIODO"), PeriodoCobro(cargo)},
                       {QStringLiteral("DEVOLUCION"), QStringLiteral("N")}});
    punto.Confirma();
}

bool EsRemesaYaAplicada(const db::Error &error)
{
    return error.EngineMessage().contains(QLatin1String("REMESA_YA_APLICADA"));
}

bool AplicaCobrosRemesa(int codremesas)
{
    if (!PuedeAplicar(QStringLiteral("ALQ_REMESAS"), QStringLiteral("CODREMESAS"), codremesas))
        return false;
    try {
        DaCobroDomiciliados(codremesas, FechaCargo(QStringLiteral("ALQ_REMESAS"), QStringLiteral("CODREMESAS"), codremesas));
    } catch (const db::Error &error) {
        // Applied from another workstation since this one read the batch.
        if (!EsRemesaYaAplicada(error))
            throw;
        MostrarMensaje(QString::fromUtf8(TextoRemesaAplicada), kConfirmacion, kBotonOk);
        return false;
    }
    dm->transacion.CommitRetaining();
    return true;
}

bool AplicaCobrosRemesaBancaria(int codigo)
{
    if (!PuedeAplicar(QStringLiteral("REMESAS_BANCARIAS"), QStringLiteral("CODIGO"), codigo))
        return false;
    // Writing the row first holds it until the commit: a second workstation applying the same
    // grouped remittance meets a lock conflict, or finds it applied once this one has committed.
    PuntoSalvado punto("APLICA_REMESA_BANCARIA");
    {
        if (db::ExecSql(dm->datos, dm->transacion,
                        QStringLiteral("UPDATE REMESAS_BANCARIAS SET APLICADO_DOMI = 'N'"
                                       " WHERE CODIGO = :CODIGO AND COALESCE(APLICADO_DOMI, 'N') <> 'S'"),
                        {{QStringLiteral("CODIGO"), codigo}})
            == 0) {
            MostrarMensaje(QString::fromUtf8(TextoRemesaAplicada), kConfirmacion, kBotonOk);
            return false;
        }
    }
    const QDate cargo = FechaCargo(QStringLiteral("REMESAS_BANCARIAS"), QStringLiteral("CODIGO"), codigo);
    QList<int> remesas;
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT DISTINCT R.CODREMESAS FROM ALQ_VOLUNTA V JOIN ALQ_REMESAS R ON R.CODREMESAS = V.CODREMESAS"
                                " WHERE V.CODREMESA_BANCARIA = :CODIGO AND COALESCE(R.APLICADO_DOMI, 'N') <> 'S'"
                                " ORDER BY 1"));
        q.ParamByName(QStringLiteral("CODIGO")) = codigo;
        for (q.Open(); !q.Eof(); q.Next())
            remesas << q.Fields(0).AsInteger();
    }
    for (const int remesa : remesas) {
        try {
            DaCobroDomiciliados(remesa, cargo);
        } catch (const db::Error &error) {
            // A batch applied on its own meanwhile is done already.
            if (EsRemesaYaAplicada(error))
                continue;
            punto.ConfirmaYGraba();
            throw;
        }
    }
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("UPDATE REMESAS_BANCARIAS SET APLICADO_DOMI = 'S' WHERE CODIGO = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}});
    punto.ConfirmaYGraba();
    return true;
}

void CobraReciboDevuelto(int codrecaudacion, const QDate &fechacargo)
{
    db::Dataset recibo(dm->datos, dm->transacion);
    recibo.SetSQL(QStringLiteral("SELECT EUROIMPORTE, AEUROIMPORTE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :COD"));
    recibo.ParamByName(QStringLiteral("COD")) = codrecaudacion;
    recibo.Open();
    if (recibo.IsEmpty())
        return;
    const qint64 pendiente = Centimos(recibo.Fields(0).AsFloat()) - Centimos(recibo.Fields(1).AsFloat());
    // Nothing pending: collected already (written to an earlier file, or paid at the counter).
    if (pendiente <= 0)
        return;
    PuntoSalvado punto("COBRO_DEVUELTO");
    punto.Writes(QStringLiteral("ALQ_VOLUNTA"), codrecaudacion);
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_DARCOBRO"),
                      {{QStringLiteral("CODRECAUDACION"), codrecaudacion},
                       {QStringLiteral("FECHACOBRO"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                       {QStringLiteral("EUROIMPORTE"), ImporteDeCentimos(pendiente)},
                       {QStringLiteral("EJERCICIO"), fechacargo.year()},
                       {QStringLiteral("PERIODO"), PeriodoCobro(fechacargo)}});
    punto.Confirma();
}
