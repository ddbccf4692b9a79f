#include "receipts/borradoRecibos.h"

#include "receipts/sqlRecibos.h"

namespace {

// The rule lives in the database, where the delete triggers apply it too.
int Motivo(const QVariant &codremesas, const QVariant &codrecaudacion)
{
    return SalidaProcedimiento(QStringLiteral("ALQ_MOTIVO_NO_BORRAR"), QStringLiteral("MOTIVO"),
                               {{"ICODREMESAS", codremesas}, {"ICODRECAUDACION", codrecaudacion}})
        .toInt();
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
    return Texto(Motivo(QVariant(), codrecaudacion), TextoReciboVerifactu, TextoReciboCobrado);
}

QString MotivoNoBorrarRemesa(int codremesas)
{
    return Texto(Motivo(codremesas, QVariant()), TextoRemesaVerifactu, TextoRemesaCobrada);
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
