#include "settlements/impuestos/modelo303.h"

#include "core/comun/importes.h"
#include "core/base/textos.h"
#include "settlements/impuestos/registroFijo.h"

qint64 Resultado303(const TDeclaracion303 &d)
{
    return RedondeaDiezmilesimas(4, d.ivaDevengado) - RedondeaDiezmilesimas(4, d.ivaDeducible);
}

qint64 ResultadoMostrado303(const TDeclaracion303 &d)
{
    return Resultado303(d) - RedondeaDiezmilesimas(4, d.compensar < 0 ? -d.compensar : d.compensar);
}

QByteArray CampoResultado303(const TDeclaracion303 &d)
{
    const qint64 resultado = Resultado303(d);
    const qint64 centimos = (resultado < 0 ? -resultado : resultado) / 100;
    TRegistroFijo campo;
    if (resultado < 0 && centimos != 0)
        campo.Literal("N").Numero(centimos, 16);
    else
        campo.Numero(centimos, 17);
    return campo.Bytes();
}

QByteArray Fichero303(const TDeclaracion303 &d, const QString &nifDesarrollador)
{
    const bool cuarto = d.periodo.trimmed() == QLatin1String("4T");
    const QByteArray r = CampoResultado303(d);
    TRegistroFijo f;
    f.Literal("<T3030").TalCual(d.ejercicio, 4).TalCual(d.periodo, 2).Literal("0000>");
    f.Literal("<AUX>").Blancos(70).Literal("EEDD").Blancos(4).Texto(nifDesarrollador, 9).Blancos(213).Literal("</AUX>");

    const QString nombre = (Recorta(d.apellidos) + QLatin1Char(' ') + Recorta(d.nombre)).trimmed();
    f.Literal("<T30301000>").Blancos(1).Anade(QByteArray(1, d.tipoResultado)).Texto(d.nif, 9).Texto(nombre, 80);
    f.TalCual(d.ejercicio, 4).TalCual(d.periodo, 2).Literal("223222222").Ceros(8).Blancos(1).Literal("2");
    f.Literal(cuarto ? "2" : "0").Ceros(57).Literal("00400").Ceros(34).Literal("00000").Ceros(19).Literal("00000");
    f.Literal("000000000001000").Ceros(17).Importe(d.baseDevengado, 17).Literal("02100").Importe(d.ivaDevengado, 17);
    f.Ceros(119).Literal("00175").Ceros(73).Literal("00140").Ceros(34).Literal("00520").Ceros(51);
    f.Importe(d.ivaDevengado, 17).Importe(d.baseDeducible, 17).Importe(d.ivaDeducible, 17).Ceros(255);
    f.Importe(d.ivaDeducible, 17).Anade(r).Ceros(17).Literal(cuarto ? "00200" : "00000").Ceros(34);
    f.Literal(cuarto ? "00026" : "00050").Ceros(17).Blancos(535).Literal("</T30301000>");

    f.Literal("<T30303000>").Ceros(187).Anade(r).Literal("10000").Anade(r).Ceros(85).Anade(r).Ceros(34).Anade(r);
    f.Blancos(16).Ceros(34).Blancos(565).Literal("</T30303000>");

    f.Literal("<T303DID00>");
    if (ResultadoMostrado303(d) < 0 && !Recorta(d.banco).isEmpty()) {
        f.TalCual(d.bic, 11, 'X').TalCual(d.cuenta, 34).TalCual(d.nombreBanco, 70, 'X');
        f.Anade(QByteArray(35, 'X')).Anade(QByteArray(30, 'X')).Literal("ES");
    } else {
        f.Blancos(182);
    }
    f.Literal("0").Blancos(617).Literal("</T303DID00>");
    f.Literal("</T3030").TalCual(d.ejercicio, 4).TalCual(d.periodo, 2).Literal("0000>");
    return f.Bytes();
}
