#include "settlements/impuestos/modelo111.h"

#include "core/comun/cuentas.h"
#include "settlements/impuestos/registroFijo.h"

QByteArray CuentaModelo111(const TTrimestreIrpf &t)
{
    if (t.tipodeclaracion.trimmed() != QLatin1String("G"))
        return QByteArray(24, ' ');
    const QString ccc = t.banco.trimmed() + t.sucursal.trimmed() + t.dc.trimmed() + t.cuenta.trimmed();
    TRegistroFijo campo;
    campo.TalCual(QStringLiteral("ES") + DigitosControlIBAN(ccc, QStringLiteral("ES")) + ccc, 24);
    return campo.Bytes();
}

QByteArray Fichero111(const TTrimestreIrpf &t, const QString &nifDesarrollador)
{
    const bool sinRetencion = t.tipodeclaracion.trimmed() == QLatin1String("N");
    TRegistroFijo r;
    r.Literal("<T1110").TalCual(t.ejercicio, 4).TalCual(t.trimestre, 2).Literal("0000>");
    r.Literal("<AUX>").Blancos(70).Literal("0001").Blancos(4).Texto(nifDesarrollador, 9).Blancos(213).Literal("</AUX>");
    r.Literal("<T11101000>").Blancos(1).Texto(t.tipodeclaracion, 1).Texto(t.nif, 9).Texto(t.apeynom, 80);
    r.TalCual(t.ejercicio, 4).TalCual(t.trimestre, 2).Ceros(84);
    if (sinRetencion)
        r.Ceros(8);
    else
        r.Numero(t.perceptores, 8);
    r.Importe(t.totalbase, 17).Importe(t.totalirpf, 17).Ceros(252);
    r.Importe(t.totalirpf, 17).Ceros(17).Importe(t.totalirpf, 17);
    r.Blancos(1).Blancos(13).Blancos(1).Anade(CuentaModelo111(t));
    r.Blancos(10).Blancos(389).Blancos(13).Literal("</T11101000>");
    r.Literal("</T1110").TalCual(t.ejercicio, 4).TalCual(t.trimestre, 2).Literal("0000>");
    return r.Bytes();
}
