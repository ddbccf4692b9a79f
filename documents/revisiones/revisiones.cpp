#include "documents/revisiones/revisiones.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/statements.h"
#include "documents/informes/informePersonalizado.h"
#include "masterdata/inmuebles/inmuebles.h"

namespace {

const char SinConceptos[] = "Debe seleccionar algún concepto";

QList<int> UnidadesFinca(int codFinca)
{
    QList<int> unidades;
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT CODIGO FROM ALQ_INMUEBLES WHERE CODFINCA =:CODFINCA ORDER BY CODIGO"));
    q.ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    for (q.Open(); !q.Eof(); q.Next())
        unidades.append(q.FieldByName(QStringLiteral("CODIGO")).AsInteger());
    return unidades;
}

void Revisa(int codFinca, const QDate &fecha, const QList<int> &conceptos, bool grabar)
{
    PuntoSalvado punto("REVISA");
    for (const int concepto : conceptos)
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("REVISION"),
                          {{QStringLiteral("CODFINCA"), codFinca},
                           {QStringLiteral("FECHA"), QDateTime(fecha, QTime(0, 0))},
                           {QStringLiteral("ANO"), fecha.year()},
                           {QStringLiteral("CODCONCEPTO"), concepto},
                           {QStringLiteral("GRABAR"), grabar ? QStringLiteral("S") : QStringLiteral("N")}});
    punto.Confirma();
}

// The units of building :CODFINCA due for review by :FECHA, as REVISION takes them but for the
// index, and the index of their review kind for the year :ANO.
const char Vence[] = "i.CODFINCA = :CODFINCA AND i.FECHAPROXREVISION <= :FECHA AND COALESCE(i.MESESREVISION, 0) > 0";
const char ConIndice[] = "EXISTS (SELECT 1 FROM CONTRATO_TIPOREVISIONDETALLE d WHERE d.CODTIPOREVISION = i.CODTIPOREVISION "
                         "AND d.ANO = :ANO AND d.INDICE IS NOT NULL)";

void AvisaSinIndice(int codFinca, const QDate &fecha)
{
    const std::vector<TTipoSinIndice> tipos = TiposSinIndice(codFinca, fecha);
    if (!tipos.empty())
        MostrarMensaje(TextoSinIndice(tipos, fecha.year()), kAtencion, kBotonOk);
}

} // namespace

QString CondicionCartaRevision()
{
    return QStringLiteral(" AND %1 AND %2 ORDER BY q.APEYNOM").arg(QLatin1String(Vence), QLatin1String(ConIndice));
}

std::vector<TTipoSinIndice> TiposSinIndice(int codFinca, const QDate &fecha)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT t.DESCRIPCION AS TIPO, COUNT(*) AS INMUEBLES FROM ALQ_INMUEBLES i "
                            "JOIN CONTRATO_TIPOREVISION t ON t.CODIGO = i.CODTIPOREVISION "
                            "WHERE %1 AND NOT %2 GROUP BY 1 ORDER BY 1")
                 .arg(QLatin1String(Vence), QLatin1String(ConIndice)));
    q.ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    q.ParamByName(QStringLiteral("FECHA")) = QDateTime(fecha, QTime(0, 0));
    q.ParamByName(QStringLiteral("ANO")) = fecha.year();
    std::vector<TTipoSinIndice> tipos;
    for (q.Open(); !q.Eof(); q.Next())
        tipos.push_back({q.FieldByName(QStringLiteral("TIPO")).AsString().trimmed(), q.FieldByName(QStringLiteral("INMUEBLES")).AsInteger()});
    return tipos;
}

QString TextoSinIndice(const std::vector<TTipoSinIndice> &tipos, int ano)
{
    QStringList partes;
    for (const TTipoSinIndice &t : tipos)
        partes << QStringLiteral("%1 (%2 %3)").arg(t.tipo).arg(t.inmuebles).arg(t.inmuebles == 1 ? QStringLiteral("inmueble")
                                                                                                  : QStringLiteral("inmuebles"));
    return QStringLiteral("Quedan fuera los inmuebles cuyo tipo de revisión no tiene índice del año %1: %2")
        .arg(ano)
        .arg(partes.join(QStringLiteral(", ")));
}

void ReiniciaRevision(int codFinca, bool aImporteActual)
{
    PuntoSalvado punto("REINICIA_REVISION");
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("update alq_inmuebles ii set ii.renta_nueva_revision = 0, ii.porcentaje_nueva_revision = 0 "
                               "where ii.codfinca =:codfinca"),
                {{QStringLiteral("codfinca"), codFinca}});
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("update alq_conceptos c set c.renta_nueva_revision = %1 where c.codinmueble in "
                               "( select codigo from alq_inmuebles where codfinca =:codfinca )")
                    .arg(aImporteActual ? QStringLiteral("c.euroimporte") : QStringLiteral("0")),
                {{QStringLiteral("codfinca"), codFinca}});
    punto.Confirma();
}

bool CartaRevision(int codFinca, const QDate &fecha, const QList<int> &conceptos)
{
    ReiniciaRevision(codFinca, false);
    if (conceptos.isEmpty()) {
        MostrarMensaje(QString::fromUtf8(SinConceptos), kInformacion, kBotonOk);
        return false;
    }
    Revisa(codFinca, fecha, conceptos, false);
    for (const int unidad : UnidadesFinca(codFinca))
        CalculaCuotaInmueble(unidad);
    AvisaSinIndice(codFinca, fecha);
    EjecutaInforme(QStringLiteral("REV_IPC"), CondicionCartaRevision(), false,
                   {{QStringLiteral("CODFINCA"), codFinca},
                    {QStringLiteral("FECHA"), QDateTime(fecha, QTime(0, 0))},
                    {QStringLiteral("ANO"), fecha.year()}});
    return true;
}

bool AplicaRevision(int codFinca, const QDate &fecha, const QList<int> &conceptos)
{
    ReiniciaRevision(codFinca, true);
    if (conceptos.isEmpty()) {
        MostrarMensaje(QString::fromUtf8(SinConceptos), kInformacion, kBotonOk);
        return false;
    }
    AvisaSinIndice(codFinca, fecha);
    if (MostrarMensaje(QStringLiteral("¿Está seguro de iniciar el proceso de cálculo de revisión de \r\nrentas?"), kConfirmacion,
                       kBotonesSiNo) != kSi)
        return false;
    // The rents, the next review dates and the receipt amounts, in one step.
    PuntoSalvado punto("APLICA_REVISION");
    punto.Writes(QStringLiteral("ALQ_INMUEBLES"));
    Revisa(codFinca, fecha, conceptos, true);
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT CODIGO, MESESREVISION, FECHAINICIO, FECHAULTREVISION FROM ALQ_INMUEBLES "
                            "WHERE CODFINCA =:CODFINCA ORDER BY CODIGO"));
    q.ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int unidad = q.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        const QDateTime proxima = ProximaRevision(q.FieldByName(QStringLiteral("FECHAULTREVISION")).AsDateTime(),
                                                  q.FieldByName(QStringLiteral("FECHAINICIO")).AsDateTime(),
                                                  q.FieldByName(QStringLiteral("MESESREVISION")).AsInteger());
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("update ALQ_INMUEBLES set FECHAPROXREVISION = :FECHAPROXREVISION where CODIGO = :OLD_CODIGO"),
                    {{QStringLiteral("FECHAPROXREVISION"), proxima.isValid() ? QVariant(proxima) : QVariant()},
                     {QStringLiteral("OLD_CODIGO"), unidad}});
        CalculaCuotaInmueble(unidad);
    }
    punto.Confirma();
    MostrarMensaje(QStringLiteral("La revisión de rentas se ha realizado correctamente"), kInformacion, kBotonOk);
    return true;
}
