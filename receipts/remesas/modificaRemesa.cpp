#include "receipts/remesas/modificaRemesa.h"

#include <QDateTime>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "receipts/remesas/borradoRecibos.h"
#include "receipts/remesas/periodoRecibo.h"

void GrabaTextoRemesa(int codremesas, const QString &texto)
{
    PuntoSalvado punto("TEXTO_REMESA");
    punto.Writes(QStringLiteral("ALQ_REMESAS"), codremesas);
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("update ALQ_REMESAS set TEXTOREMESA = :TEXTO where CODREMESAS = :CODREMESAS"),
                {{"TEXTO", texto.trimmed().toUpper().left(50)}, {"CODREMESAS", codremesas}});
    punto.Confirma();
}

QString MotivoNoCambiarFechas(int codremesas)
{
    return RemesaConReciboPresentado(codremesas) ? QString::fromUtf8(TextoFechasVerifactu) : QString();
}

QString GrabaFechasRemesa(int codremesas, const QDate &fechaEmision, const QDate &fechaCargo)
{
    PuntoSalvado punto("FECHAS_REMESA");
    // Checked inside the savepoint, right before writing: a receipt registered meanwhile still counts.
    const QString motivo = MotivoNoCambiarFechas(codremesas);
    if (!motivo.isEmpty())
        return motivo;
    const QDateTime emision(fechaEmision, QTime(0, 0)), cargo(fechaCargo, QTime(0, 0));
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("update ALQ_REMESAS set FECHAEMISION = :EMISION, FECHACARGO = :CARGO "
                               "where CODREMESAS = :CODREMESAS"),
                {{"EMISION", emision}, {"CARGO", cargo}, {"CODREMESAS", codremesas}});
    // The receipts move to the period of their new issue date, or they would be filed in the old one.
    const PeriodoRecibo periodo = PeriodoDe(fechaEmision);
    db::ExecSql(
        dm->datos, dm->transacion,
        QStringLiteral("update ALQ_VOLUNTA set FECHAEMISION = :EMISION, FECHACARGO = :CARGO, MESEMISION = :MES, "
                       "ANOEMISION = :ANO, TRIMESTRE = :TRIMESTRE where CODREMESAS = :CODREMESAS"),
        {{"EMISION", emision},
         {"CARGO", cargo},
         {"MES", periodo.mes},
         {"ANO", periodo.ano},
         {"TRIMESTRE", periodo.trimestre},
         {"CODREMESAS", codremesas}});
    punto.Confirma();
    return {};
}
