#include "receipts/remesas/borradoRecibos.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"

namespace {

// The rule lives in the database, where the delete triggers apply it too.
int Motivo(const QVariant &codremesas, const QVariant &codrecaudacion)
{
    return db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_MOTIVO_NO_BORRAR"),
                             {{"ICODREMESAS", codremesas}, {"ICODRECAUDACION", codrecaudacion}},
                             QStringLiteral("MOTIVO"))
        .toInt();
}

// The settlement that holds part of a receipt's collection, in the database's own words (RECIBO_LIQUIDADO).
QString Liquidado(const QVariant &codremesas, const QVariant &codrecaudacion)
{
    return db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("RECIBO_LIQUIDADO"),
                             {{"ICODREMESAS", codremesas}, {"ICODRECAUDACION", codrecaudacion}}, QStringLiteral("TEXTO"))
        .toString()
        .trimmed();
}

QString Texto(int motivo, const char *verifactu, const char *cobrado)
{
    switch (motivo) {
    case 1: return QString::fromUtf8(verifactu);
    case 2: return QString::fromUtf8(cobrado);
    default: return {};
    }
}

} // namespace

QString MotivoNoBorrarRecibo(int codrecaudacion)
{
    const QString motivo = Texto(Motivo(QVariant(), codrecaudacion), TextoReciboVerifactu, TextoReciboCobrado);
    return motivo.isEmpty() ? ReciboLiquidado(codrecaudacion) : motivo;
}

QString MotivoNoBorrarRemesa(int codremesas)
{
    const QString motivo = Texto(Motivo(codremesas, QVariant()), TextoRemesaVerifactu, TextoRemesaCobrada);
    return motivo.isEmpty() ? Liquidado(codremesas, QVariant()) : motivo;
}

QString ReciboLiquidado(int codrecaudacion)
{
    return Liquidado(QVariant(), codrecaudacion);
}

void BorraReciboDeRemesa(int codrecaudacion, int codremesas)
{
    PuntoSalvado punto("BORRA_RECIBO");
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("DELETE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION"),
                {{"CODRECAUDACION", codrecaudacion}});
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("EXECUTE PROCEDURE ALQ_ACTUREMESAS :CODREMESAS"),
                {{"CODREMESAS", codremesas}});
    punto.ConfirmaYGraba();
}

bool RemesaConReciboPresentado(int codremesas)
{
    return Motivo(codremesas, QVariant()) == 1;    // the first reason looked at
}

bool EstadoPresentadoEnHacienda(const QString &estado)
{
    const QString e = estado.trimmed().toLower();
    return e == QLatin1String("correcto") || e == QLatin1String("aceptadoconerrores") || e == QLatin1String("duplicado");
}
