/*
 * Checks incidents and tasks before they are saved and runs the queries behind the incident
 * browser, its two counts and the printed listing. One filter structure feeds them all:
 * Condiciones turns it into the where clause and Bindea into parameter values. The two repeat the
 * same tests, so a filter added to one must be added to the other. The remembered year lives in an
 * ini file, apart from the database.
 */
#include "documents/incidencias/gestiones.h"

#include <QDir>
#include <QSettings>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "db/statements.h"
#include "masterdata/comun/sectores.h"

namespace {

// Tells whether a filter narrows the query. Blanks around the text are ignored but case counts: "
// Todas " means no filter, while "todas" would be searched for as a value.
bool Elegido(const QString &valor)
{
    const QString v = valor.trimmed();
    return !v.isEmpty() && v != QLatin1String(TextoTodas);
}

// The join of the list and the type count: an incident is listed with its building and its type.
constexpr char kDesdeConTipo[] = " from gestiones g inner join alq_fincas f on f.codigo = g.codfinca"
                                 " inner join gestiones_tipo t on t.codigo = g.tipo";
// The entry count also takes incidents whose type is gone.
constexpr char kDesdeSinTipo[] = " from gestiones g inner join alq_fincas f on f.codigo = g.codfinca";

// The text opens with where and two fixed conditions, so the optional ones can all start with and.
// Callers append their grouping or order after it.
QString Condiciones(const TFiltroGestiones &f, bool conExpediente)
{
    QString sql = QStringLiteral(" where f.nombre_finca between :DESDE_FINCA and :HASTA_FINCA"
                                 " and g.inicio_llamada >= :DESDE_FECHA");
    if (Elegido(f.entrada))
        sql += QStringLiteral(" and g.accion = :ACCION");
    // The filter holds a description, not a code. When several types share it, the lowest code is
    // taken; when none has it, the subquery yields null and no incident matches.
    if (Elegido(f.tipo))
        sql += QStringLiteral(" and g.tipo = (select first 1 codigo from gestiones_tipo"
                              " where upper(descripcion) = upper(:TIPO) order by codigo)");
    if (f.estado != TEstadoGestion::Todas)
        sql += QStringLiteral(" and g.realizado = :REALIZADO");
    if (conExpediente && !f.expediente.trimmed().isEmpty())
        sql += QStringLiteral(" and g.expediente = :EXPEDIENTE");
    return sql;
}

// Binds the parameters that Condiciones wrote, so both must be given the same filter and the same
// conExpediente.
void Bindea(db::Dataset &q, const TFiltroGestiones &f, bool conExpediente)
{
    const TRangoNombres rango = RangoNombres(f.desdeFinca, f.hastaFinca, 50);
    q.ParamByName(QStringLiteral("DESDE_FINCA")) = rango.desde;
    q.ParamByName(QStringLiteral("HASTA_FINCA")) = rango.hasta;
    // The limit is midnight on 1 January with no upper bound: 2023 also brings the incidents of
    // 2024. The structure's default year 0 is no valid QDate, so callers have to set ano.
    q.ParamByName(QStringLiteral("DESDE_FECHA")) = QDate(f.ano, 1, 1).startOfDay();
    if (Elegido(f.entrada))
        q.ParamByName(QStringLiteral("ACCION")) = f.entrada.trimmed();
    if (Elegido(f.tipo))
        q.ParamByName(QStringLiteral("TIPO")) = f.tipo.trimmed();
    if (f.estado != TEstadoGestion::Todas)
        q.ParamByName(QStringLiteral("REALIZADO")) = f.estado == TEstadoGestion::Pendientes ? QStringLiteral("N") : QStringLiteral("S");
    if (conExpediente && !f.expediente.trimmed().isEmpty())
        q.ParamByName(QStringLiteral("EXPEDIENTE")) = f.expediente.trimmed();
}

// Binds with the file number included, so the SQL passed in must have been built with
// conExpediente true as well. Both callers name their columns cuantos and descripcion.
std::vector<std::pair<QString, int>> Cuenta(const QString &sql, const TFiltroGestiones &filtro)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    Bindea(q, filtro, true);
    q.Open();
    return CuentasSectores(q);
}

// A function and not a constant, so RutaPrograma is read at each call and not while globals are
// still being initialised.
QString FicheroAno()
{
    return QDir::cleanPath(RutaPrograma + QStringLiteral("/gestiones2.ini"));
}

// QSettings takes the part before the slash as the ini section.
const QString kClaveAno = QStringLiteral("frmListadoGestiones/edtEjercicio.Text");

} // namespace

const QStringList &EntradasGestion()
{
    static const QStringList entradas = {
        QStringLiteral("Ha llamado"),          QStringLiteral("Ha venido"),           QStringLiteral("Ha enviado Fax"),
        QStringLiteral("Ha enviado EMail"),    QStringLiteral("Por correspondencia"), QStringLiteral("Por acuerdo en Junta"),
        QStringLiteral("Whatsapp")};
    return entradas;
}

const QStringList &EntradasFiltroGestion()
{
    // The last entry, "Whatsapp", is cut off: "Todas" plus the first six of the seven entries.
    static const QStringList entradas = QStringList{QString::fromLatin1(TextoTodas)} + EntradasGestion().mid(0, EntradasGestion().size() - 1);
    return entradas;
}

// The first failed check wins, and the field named in the refusal is the one the window focuses.
// Text made only of blanks counts as empty.
std::optional<TRechazo> CompruebaGestion(const TDatosGestion &d)
{
    if (d.accion.trimmed().isEmpty())
        return TRechazo{QStringLiteral("ACCION"), QStringLiteral("Debe indicar el tipo de entrada")};
    if (d.tipo <= 0)
        return TRechazo{QStringLiteral("TIPO"), QStringLiteral("Debe indicar el tipo de gestión")};
    if (d.origen.trimmed().isEmpty())
        return TRechazo{QStringLiteral("ORIGEN"), QStringLiteral("Debe indicar el origen de la gestión")};
    if (d.gestion.trimmed().isEmpty())
        return TRechazo{QStringLiteral("GESTION"), QStringLiteral("Debe indicar el motivo de la gestión")};
    return std::nullopt;
}

std::optional<TRechazo> CompruebaTarea(const QDateTime &fecha, const QString &encargada)
{
    // Day 100 of the date system (9 April 1900) or before is no date.
    if (!fecha.isValid() || fecha.date() <= QDate(1900, 4, 9))
        return TRechazo{QStringLiteral("FECHAGESTION"), QStringLiteral("Debe indicar la fecha de la gestión")};
    if (encargada.trimmed().isEmpty())
        return TRechazo{QStringLiteral("GESTION_ENCARGADA"), QStringLiteral("Debe indicar la gestión a realizar")};
    return std::nullopt;
}

std::pair<QString, QString> OrigenInquilino(const QString &apeynom, const QString &tel, const QString &fax)
{
    // A telephone of blanks counts as missing: "  " with the fax " 912345678 " gives "912345678".
    // The name is cut without being trimmed.
    const QString telefono = tel.trimmed().isEmpty() ? fax.trimmed() : tel.trimmed();
    return {apeynom.left(50), telefono.left(15)};
}

void AbreConsultaGestiones(db::Dataset &lista, const TFiltroGestiones &filtro)
{
    // The dataset may still be open from an earlier search, so it is closed before its text
    // changes.
    lista.Close();
    lista.SetSQL(QStringLiteral("select g.*, f.nombre_finca, t.descripcion as tipo_gestion") + QLatin1String(kDesdeConTipo) +
                 Condiciones(filtro, true) + QStringLiteral(" order by g.codigo desc, g.inicio_llamada desc"));
    Bindea(lista, filtro, true);
    lista.Open();
}

std::vector<std::pair<QString, int>> CuentaGestionesPorTipo(const TFiltroGestiones &filtro)
{
    // Grouped by description, so two types with the same description share one count.
    return Cuenta(QStringLiteral("select count(*) as cuantos, t.descripcion as descripcion") + QLatin1String(kDesdeConTipo) +
                      Condiciones(filtro, true) + QStringLiteral(" group by t.descripcion order by t.descripcion"),
                  filtro);
}

std::vector<std::pair<QString, int>> CuentaGestionesPorEntrada(const TFiltroGestiones &filtro)
{
    return Cuenta(QStringLiteral("select count(*) as cuantos, g.accion as descripcion") + QLatin1String(kDesdeSinTipo) +
                      Condiciones(filtro, true) + QStringLiteral(" group by g.accion order by g.accion"),
                  filtro);
}

void AbreListadoGestiones(db::Dataset &lista, const TFiltroGestiones &filtro)
{
    lista.Close();
    // conExpediente is false both here and in the Bindea call below; the two have to agree, or
    // text and parameters would differ.
    lista.SetSQL(QStringLiteral("select g.codigo, g.inicio_llamada, g.fin_llamada, g.duracion, g.origen, g.tel, g.codfinca,"
                                " g.gestion, g.realizado, g.accion, g.tipo, g.codinmueble, g.expediente, f.nombre_finca") +
                 QLatin1String(kDesdeConTipo) + Condiciones(filtro, false) + QStringLiteral(" order by g.codigo desc"));
    Bindea(lista, filtro, false);
    lista.Open();
}

QString PlantillaListadoGestiones(TEstadoGestion estado)
{
    switch (estado) {
    case TEstadoGestion::Pendientes: return QStringLiteral("alq_gestionesN");
    case TEstadoGestion::Realizadas: return QStringLiteral("alq_gestionesS");
    // Leaves the switch for the common return below, which gives the template without a state
    // suffix.
    case TEstadoGestion::Todas: break;
    }
    return QStringLiteral("alq_gestiones");
}

int AnoGestionesGuardado(const QDate &hoy)
{
    const QSettings ini(FicheroAno(), QSettings::IniFormat);
    bool numero = false;
    const int ano = ini.value(kClaveAno).toString().trimmed().toInt(&numero);
    // Missing or non-numeric text fails the conversion. A stored 1971 is kept, while 1970 or "abc"
    // gives the year before hoy.
    return numero && ano > 1970 ? ano : hoy.year() - 1;
}

void GuardaAnoGestiones(int ano)
{
    QSettings ini(FicheroAno(), QSettings::IniFormat);
    // QSettings writes pending changes at the latest when ini is destroyed on return.
    ini.setValue(kClaveAno, QString::number(ano));
}

// Building and number together identify the incident. Confirma comes last, so a refused delete
// leaves by exception with the savepoint unconfirmed.
void BorraGestion(int codfinca, int codigo)
{
    PuntoSalvado punto("BORRA_GESTION");
    punto.Writes(QStringLiteral("GESTIONES"));
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("delete from gestiones where codfinca = :CODFINCA and codigo = :CODIGO"),
                {{QStringLiteral("CODFINCA"), codfinca}, {QStringLiteral("CODIGO"), codigo}});
    punto.Confirma();
}
