#include "receipts/impresion/impresionMasiva.h"

#include <algorithm>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/comun/errores.h"
#include "core/comun/fechas.h"
#include "core/comun/umensajes.h"
#include "core/informes/imprimir.h"
#include "core/informes/uImprimir.h"
#include "db/dataset.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/impresion/impRecibo.h"

namespace {

constexpr int kAnchoNombre = 50;

QString Orden(TOrdenRemesa orden)
{
    switch (orden) {
    case TOrdenRemesa::Inquilino: return QStringLiteral(" ORDER BY V.APEYNOM ");
    case TOrdenRemesa::Referencia: return QStringLiteral(" ORDER BY V.REFRECIBO ");
    case TOrdenRemesa::PropietarioInquilino: return QStringLiteral(" ORDER BY V.PROPIETARIO,V.APEYNOM ");
    case TOrdenRemesa::PropietarioReferencia: return QStringLiteral(" ORDER BY V.PROPIETARIO,V.REFRECIBO ");
    case TOrdenRemesa::PropietarioFactura: return QStringLiteral(" ORDER BY V.PROPIETARIO,V.ultfactura, V.REFRECIBO ");
    case TOrdenRemesa::FincaPropietario:
        return QStringLiteral(" ORDER BY F.NOMBRE_FINCA, V.PROPIETARIO,V.ultfactura, V.REFRECIBO ");
    }
    return {};
}

// A receipt whose first tenant is no longer a tenant (moved to the history) is still printed.
const char kDesde[] = "SELECT V.APEYNOM, V.REFRECIBO, V.CODRECAUDACION, V.ULTFACTURA "
                      "FROM ALQ_FINCAS F JOIN ALQ_VOLUNTA V ON F.CODIGO = V.CODFINCA "
                      "LEFT JOIN ALQ_INQUILINOS I ON V.CODPAGADOR = I.CODIGO ";

// Removes the run's key list however the run ends.
class Tanda
{
public:
    Tanda()
    {
        codigo = db::VariantToInteger(db::ReadValue(
            dm->datos, dm->transacion, QStringLiteral("SELECT GEN_ID(GEN_IMP_RECIBO_TANDA, 1) FROM RDB$DATABASE")));
        inserta.SetSQL(QStringLiteral("INSERT INTO IMP_RECIBO_TANDA (TANDA, CODIGO) VALUES (:TANDA, :CODIGO)"));
    }
    ~Tanda()
    {
        try {
            db::Dataset q(dm->datos, dm->transacion);
            q.SetSQL(QStringLiteral("DELETE FROM IMP_RECIBO_TANDA WHERE TANDA = :TANDA"));
            q.ParamByName(QStringLiteral("TANDA")) = codigo;
            q.ExecSQL();
        } catch (const std::exception &) {
            // The list is only an index of rows that stay anyway: a leftover harms nothing.
        }
    }
    void Anade(int clave)
    {
        inserta.ParamByName(QStringLiteral("TANDA")) = codigo;
        inserta.ParamByName(QStringLiteral("CODIGO")) = clave;
        inserta.ExecSQL();
        primero = primero == 0 ? clave : std::min(primero, clave);
        ultimo = std::max(ultimo, clave);
    }
    int codigo = 0;
    int primero = 0, ultimo = 0;

private:
    db::Dataset inserta{dm->datos, dm->transacion};
};

bool Muestra(TfrmImprimir &host, const Tanda &tanda, const QString &plantilla, const TOpcionesMasiva &opciones)
{
    // The key range lets the engine walk the print table's key index; the list keeps out the rows
    // that others printed meanwhile.
    host.qryRecibo.Close();
    host.qryRecibo.SetSQL(SqlRecibo(QStringLiteral(
        "R.CODIGO BETWEEN :PRIMERO AND :ULTIMO AND EXISTS (SELECT 1 FROM IMP_RECIBO_TANDA T "
        "WHERE T.TANDA = :TANDA AND T.CODIGO = R.CODIGO) ORDER BY R.CODIGO ")));
    host.qryRecibo.ParamByName(QStringLiteral("PRIMERO")) = tanda.primero;
    host.qryRecibo.ParamByName(QStringLiteral("ULTIMO")) = tanda.ultimo;
    host.qryRecibo.ParamByName(QStringLiteral("TANDA")) = tanda.codigo;
    host.qryRecibo.Open();
    host.tbEmpresa.Open();
    host.qryAtrivar_r.Close();
    host.qryAtrivar_r.Open();
    if (!host.CargaInforme(plantilla))
        return false;
    const bool hecho = opciones.salida == TSalidaMasiva::Pdf ? host.ExportaPDF(opciones.fichero) : host.Previsualiza();
    host.CierraRecibo();
    return hecho;
}

} // namespace

const QStringList &FormatosImpresionMasiva()
{
    static const QStringList formatos = {
        QStringLiteral("Imprimir en formato Vovu"),        QStringLiteral("Imprimir en formato Virad"),
        QStringLiteral("Imprimir en formato Simple"),      QStringLiteral("Imprimir Simple (triplicado)"),
        QStringLiteral("Imprimir en formato Vovu Azul"),   QStringLiteral("Imprimir en formato  Vovu Verde"),
        QStringLiteral("Imprimir en formato  formato T1"), QStringLiteral("Imprimir en formato formato A5")};
    return formatos;
}

QString CondicionesComunes(const TFiltroImpresion &f)
{
    QString sql;
    if (f.domiciliacion == TDomiciliacion::NoDomiciliados)
        sql += QStringLiteral(" AND ((V.BANCO ='') or ( V.BANCO IS NULL))  ");
    else if (f.domiciliacion == TDomiciliacion::Domiciliados)
        sql += QStringLiteral(" AND V.BANCO <> '' and  V.BANCO IS NOT NULL  ");
    if (f.soloFacturas)
        sql += QStringLiteral(" AND V.ultfactura IS NOT NULL ");
    if (!f.tambienSinDeuda)
        sql += QStringLiteral(" AND ( CAST((V.EUROIMPORTE * 100) AS INTEGER) > CAST((V.AEUROIMPORTE * 100) AS INTEGER ) ) ");
    if (f.soloSinMail)
        sql += QStringLiteral(" AND ((I.mail ='') or (I.mail is null)) ");
    return sql;
}

TSeleccion SeleccionFinca(const TFiltroFinca &f, const QDate &hoy)
{
    TSeleccion s;
    const auto real = [](const QDate &d) { return d.isValid() && !FechaVacia(QDateTime(d, QTime(0, 0))); };
    s.sql = QLatin1String(kDesde) + QStringLiteral("WHERE V.CODFINCA = :CODFINCA AND V.APEYNOM >= :DESDEAPEYNOM ");
    s.parametros[QStringLiteral("CODFINCA")] = f.codfinca;
    s.parametros[QStringLiteral("DESDEAPEYNOM")] = f.desdeInquilino.trimmed().leftJustified(kAnchoNombre, u' ');
    // An empty upper bound takes every name, whatever letter it starts with.
    if (!f.hastaInquilino.trimmed().isEmpty()) {
        s.sql += QStringLiteral("AND V.APEYNOM <= :HASTAAPEYNOM ");
        s.parametros[QStringLiteral("HASTAAPEYNOM")] = f.hastaInquilino.trimmed().leftJustified(kAnchoNombre, QChar(218));
    }
    // Issue dates carry a time: the upper bound takes the whole of its day.
    s.sql += QStringLiteral("AND V.FECHAEMISION >= :DESDEFECHA AND V.FECHAEMISION < :HASTAFECHA ");
    s.parametros[QStringLiteral("DESDEFECHA")] = QDateTime(real(f.desdeFecha) ? f.desdeFecha : QDate(1900, 1, 1), QTime(0, 0));
    s.parametros[QStringLiteral("HASTAFECHA")] =
        QDateTime((real(f.hastaFecha) ? f.hastaFecha : hoy.addDays(18250)).addDays(1), QTime(0, 0));
    s.sql += CondicionesComunes(f) + QStringLiteral(" order by 1,2 ");
    return s;
}

TSeleccion SeleccionRemesa(const TFiltroRemesa &f)
{
    TSeleccion s;
    s.sql = QLatin1String(kDesde) + QStringLiteral("WHERE V.CODREMESAS = :CODREMESA ");
    s.parametros[QStringLiteral("CODREMESA")] = f.codremesa;
    if (!f.referencia.trimmed().isEmpty()) {
        s.sql += f.soloReferencia ? QStringLiteral("AND V.REFRECIBO = :REFERENCIA ") : QStringLiteral("AND V.REFRECIBO >= :REFERENCIA ");
        s.parametros[QStringLiteral("REFERENCIA")] = f.referencia.trimmed();
    }
    s.sql += CondicionesComunes(f) + Orden(f.orden);
    return s;
}

std::vector<TReciboMasivo> LeeSeleccion(const TSeleccion &seleccion)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(seleccion.sql);
    for (auto p = seleccion.parametros.cbegin(); p != seleccion.parametros.cend(); ++p)
        q.ParamByName(p.key()) = p.value();
    q.Open();
    std::vector<TReciboMasivo> recibos;
    for (q.First(); !q.Eof(); q.Next())
        recibos.push_back({q.FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger(),
                           q.FieldByName(QStringLiteral("APEYNOM")).AsString(), q.FieldByName(QStringLiteral("ULTFACTURA")).AsString()});
    return recibos;
}

QString TextoSinRecibos() { return QStringLiteral("No existen registros que cumplan la condición"); }

QString TextoProgresoMasivo(int hechos, int total)
{
    return QStringLiteral("Preparando los recibos para imprimir: %1 de %2").arg(hechos).arg(total);
}

QString TextoFacturaRechazada(const TReciboMasivo &recibo)
{
    return QStringLiteral("La factura que ha dado error es: ") + recibo.apeynom.trimmed() + QStringLiteral(" - número factura:") +
           recibo.ultfactura;
}

bool ImprimeRecibosMasivo(const std::vector<TReciboMasivo> &recibos, const TOpcionesMasiva &opciones)
{
    if (recibos.empty()) {
        MostrarMensaje(TextoSinRecibos(), kError, kBotonOk);
        return false;
    }
    try {
        for (const TReciboMasivo &r : recibos)
            if (!PermiteImprimirRecibo(r.codrecaudacion)) {
                MostrarMensaje(TextoFacturaRechazada(r), kError, kBotonOk);
                return false;
            }
        const int nota = opciones.eligeNota ? opciones.eligeNota() : 0;
        const QString plantilla = PlantillasRecibo().value(opciones.formato);
        const QString desglose = opciones.formato == FormatoA5 ? QString::fromLatin1(PlantillaDesglose) : QString();
        Tanda tanda;
        TGeneradorImpRecibo generador;
        const int total = int(recibos.size());
        for (int i = 0; i < total; ++i) {
            tanda.Anade(generador.Genera(recibos[std::size_t(i)].codrecaudacion, desglose, nota));
            if (opciones.progreso)
                opciones.progreso(i + 1, total);
        }
        TfrmImprimir host;
        return Muestra(host, tanda, plantilla, opciones);
    } catch (const std::exception &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return false;
    }
}
