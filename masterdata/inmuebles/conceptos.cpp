/*
 * Supplies the field table and the cached dataset behind the editing of a unit's billing concepts,
 * the check made before one is accepted, and the small queries that feed both. PreparaConceptos
 * takes the columns it writes from CamposConcepto, so the table of fields shapes both the dialog
 * and its write statements. CompruebaConcepto asks about duplicates through the function it is
 * handed, and UnidadTieneConcepto has the matching signature. The queries run on the connection
 * and transaction of dm, which must exist before they are called.
 */
#include "masterdata/inmuebles/conceptos.h"

#include "core/base/moduloDatos.h"
#include "core/comun/importes.h"
#include "core/base/textos.h"
#include "db/dataset.h"

namespace {

// The statement ends in its WHERE clause, with no ORDER BY after it, because PreparaConceptos may
// append a further AND to the text. It selects the same thirteen columns that CamposConcepto
// lists; a column added to one belongs in the other too.
constexpr char SqlConceptos[] =
    "SELECT CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE, CODTIPOIVA, CODTIPOIRPF, IVA, RETENCION, "
    "LIQUIDABLE, IPC, REDONDEAR, RENTA_NUEVA_REVISION FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = :CODINMUEBLE";

} // namespace

const std::vector<CampoFicha> &CamposConcepto()
{
    static const std::vector<CampoFicha> campos = {
        {"CODCONCEPTO", "Concepto", Editor::Consulta, Ninguna, 40, {}, {},
         "SELECT CODIGO, DESCRIPCION FROM CONCEPTOS_RECIBOS ORDER BY DESCRIPCION"},
        {"EUROIMPORTE", "Base Imponible", Editor::Importe},
        {"CODTIPOIVA", "% Iva", Editor::Consulta, Ninguna, 8, {}, {},
         "SELECT CODIGO, PORCENTAJE FROM COMUN_IVA ORDER BY PORCENTAJE"},
        {"CODTIPOIRPF", "% Irpf", Editor::Consulta, Ninguna, 8, {}, {},
         "SELECT CODIGO, PORCENTAJE FROM COMUN_IRPF ORDER BY PORCENTAJE"},
        {"IPC", "Tipo Concepto", Editor::Lista, Ninguna, 30,
         {QString::fromUtf8(TipoOrdinario), QString::fromUtf8(TipoReciboACero)}},
        {"LIQUIDABLE", "Liquidable", Editor::Casilla},
        {"REDONDEAR", "Redondear a la parte entera, por ejemplo si despues de aplicar el iva ", Editor::Casilla},
        {"CODIGO", {}, Editor::Ninguno},
        {"CODINMUEBLE", {}, Editor::Ninguno},
        {"DESCRIPCION", {}, Editor::Ninguno},
        {"IVA", {}, Editor::Ninguno},
        {"RETENCION", {}, Editor::Ninguno},
        {"RENTA_NUEVA_REVISION", {}, Editor::Ninguno},
    };
    return campos;
}

void PreparaConceptos(db::Dataset &conceptos, bool soloUnConcepto)
{
    QString sql = QString::fromUtf8(SqlConceptos);
    // In this form the caller has two parameters to bind, :CODINMUEBLE and :CODCONCEPTO, before
    // opening.
    if (soloUnConcepto)
        sql += QStringLiteral(" AND CODCONCEPTO = :CODCONCEPTO");
    conceptos.SetSQL(sql);
    PreparaEscritura(conceptos, QStringLiteral("ALQ_CONCEPTOS"), ColumnasGrabadas(CamposConcepto()));
    conceptos.SetCachedUpdates(true);
}

QString TipoMostrado(const QString &tipo)
{
    return Recorta(tipo);
}

QStringList TiposConcepto(const QString &mostrado)
{
    QStringList tipos{QString::fromUtf8(TipoOrdinario), QString::fromUtf8(TipoReciboACero)};
    // The comparison is exact, so a type differing only in case counts as another one and becomes
    // a third entry. An empty text adds nothing.
    if (!mostrado.isEmpty() && !tipos.contains(mostrado))
        tipos << mostrado;
    return tipos;
}

// A rate of 21 gives "S"; 0 gives "N".
QString MarcaTasa(double porcentaje) { return porcentaje > 0 ? QStringLiteral("S") : QStringLiteral("N"); }

double ImporteConcepto(const QVariant &importe)
{
    // The null case is settled before the conversion; any other amount goes through whole cents
    // and back, so 12.5 becomes 1250 cents and then 12.5 again.
    return importe.isNull() ? 0.0 : ImporteDeCentimos(Centimos(importe.toDouble()));
}

std::optional<TRechazo> CompruebaConcepto(const TDatosConcepto &datos, const TYaTieneConcepto &yaTiene)
{
    // Blanks alone count as no text, and a text without a code is refused as well. This test comes
    // first so that toInt below is never given a null code.
    if (Recorta(datos.texto).isEmpty() || datos.codconcepto.isNull())
        return TRechazo{QStringLiteral("CODCONCEPTO"), QString::fromUtf8(TextoFaltaConcepto)};
    // Changing a concept into one the unit already has is refused as adding it is: the receipts
    // would bill it twice.
    if (yaTiene(datos.codinmueble, datos.codconcepto.toInt(), datos.codigo))
        return TRechazo{QStringLiteral("CODCONCEPTO"), QString::fromUtf8(TextoConceptoRepetido)};
    return std::nullopt;
}

bool UnidadTieneConcepto(int codinmueble, int codconcepto, int codigo)
{
    // Leaving out `codigo` lets a concept be saved again under its own receipt concept without
    // clashing with itself. The count sees rows written to the database, not those still cached in
    // a dataset.
    return db::VariantToInteger(
               db::ReadValue(dm->datos, dm->transacion,
                             QStringLiteral("SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = :CODINMUEBLE "
                                            "AND CODCONCEPTO = :CODCONCEPTO AND CODIGO <> :CODIGO"),
                             {{QStringLiteral("CODINMUEBLE"), QVariant(codinmueble)},
                              {QStringLiteral("CODCONCEPTO"), QVariant(codconcepto)},
                              {QStringLiteral("CODIGO"), QVariant(codigo)}}))
           > 0;
}

int NuevoCodigoConcepto(int codinmueble)
{
    return db::VariantToInteger(db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_CODCODCONCEPTO"),
                                                  {{QStringLiteral("CODINMUEBLE"), QVariant(codinmueble)}},
                                                  QStringLiteral("CODIGO")));
}

// Several rates may stand at 0 %; the ordering makes the lowest code the answer each time.
QVariant CodigoTasaCero(const QString &tabla)
{
    // The two tables are only ever named by this file: the text goes into the statement.
    return db::ReadValue(
        dm->datos, dm->transacion,
        QStringLiteral("SELECT FIRST 1 CODIGO FROM %1 WHERE PORCENTAJE = 0 ORDER BY CODIGO").arg(tabla));
}

double PorcentajeTasa(const QString &tabla, const QVariant &codigo)
{
    // A concept without a rate needs no query.
    if (codigo.isNull())
        return 0;
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT PORCENTAJE FROM %1 WHERE CODIGO = :CODIGO").arg(tabla),
                         {{QStringLiteral("CODIGO"), codigo}})
        .toDouble();
}
