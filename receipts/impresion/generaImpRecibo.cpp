// GeneraImpRecibo and GeneraImpReciboHistorico: the sources of a print row read in the shared
// transaction, laid out by impRecibo.cpp and inserted as one row.
#include "receipts/impresion/impRecibo.h"

#include <map>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QHash>
#include <QVariant>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/comun/fechas.h"
#include "db/dataset.h"
#include "sys/error.h"

using TFila = QHash<QString, QVariant>;

// The statements of a builder, each prepared once and run again for every receipt of a run, and
// the settings it reads once.
struct TGeneradorImpRecibo::Consultas
{
    std::map<QString, std::unique_ptr<db::Dataset>> conjuntos;
    db::StoredProc clave{dm->datos, dm->transacion};
    const bool porCodigo = DameRecibosPorCodigo() == QLatin1String("S");
    const bool veinteDigitos = Imprimir20Digitos();

    Consultas() { clave.SetStoredProcName(QStringLiteral("COD_IMPRECIBO")); }

    // The withholding catalog's rates, read at the first receipt that bears withholding.
    const std::vector<double> &TiposRetencion()
    {
        if (!tiposRetencion) {
            db::Dataset &q = Consulta(QStringLiteral("SELECT DISTINCT PORCENTAJE FROM COMUN_IRPF WHERE PORCENTAJE <> 0"));
            q.Open();
            tiposRetencion.emplace();
            for (q.First(); !q.Eof(); q.Next())
                tiposRetencion->push_back(q.Fields(0).AsFloat());
            q.Close();
        }
        return *tiposRetencion;
    }
    std::optional<std::vector<double>> tiposRetencion;

    db::Dataset &Consulta(const QString &sql)
    {
        std::unique_ptr<db::Dataset> &conjunto = conjuntos[sql];
        if (!conjunto) {
            conjunto = std::make_unique<db::Dataset>(dm->datos, dm->transacion);
            conjunto->SetSQL(sql);
        }
        conjunto->Close();
        return *conjunto;
    }
    // The first row of `sql` by column name; empty when there is none.
    TFila LeeFila(const QString &sql, const QString &parametro, const QVariant &valor)
    {
        db::Dataset &q = Consulta(sql);
        if (!parametro.isEmpty())
            q.ParamByName(parametro) = valor;
        q.Open();
        TFila fila;
        if (!q.IsEmpty())
            for (const QString &campo : q.FieldNames())
                fila.insert(campo, q.FieldByName(campo).Value());
        q.Close();
        return fila;
    }
    QVariant Valor(const QString &sql, const QString &parametro, const QVariant &valor)
    {
        const TFila fila = LeeFila(sql, parametro, valor);
        return fila.isEmpty() ? QVariant() : fila.begin().value();
    }
};

namespace {

using TConsultas = TGeneradorImpRecibo::Consultas;

enum class TOrigen { Actual, Liquidado };

QString Texto(const TFila &fila, const char *campo) { return db::VariantToString(fila.value(QLatin1String(campo))).trimmed(); }
double Importe(const TFila &fila, const char *campo) { return db::VariantToFloat(fila.value(QLatin1String(campo))); }

QString Une(const QStringList &partes)
{
    QStringList presentes;
    for (const QString &p : partes)
        if (!p.trimmed().isEmpty())
            presentes << p.trimmed();
    return presentes.join(u' ');
}

QString Domicilio(const TFila &f)
{
    return Une({Texto(f, "DIRSIGLA"), Texto(f, "DIR"), Texto(f, "DIRNUM"), Texto(f, "DIRPISO"), Texto(f, "DIRLETRA")});
}

QString CpYProvincia(const TFila &f) { return (Texto(f, "CP") + u' ' + Texto(f, "PROVINCIA")).left(40); }

// Quotes in an owner's texts break the templates' expressions.
QString SinComillas(QString texto) { return texto.replace(u'\'', u' ').replace(u'`', u' '); }

QString FechaRevision(const QVariant &valor)
{
    const QDateTime fecha = db::VariantToDateTime(valor);
    return FechaVacia(fecha) ? QString() : fecha.date().toString(QStringLiteral("dd.MM.yyyy"));
}

qint64 Numero(const QString &texto, const char *que)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw platform::Refusal(QStringLiteral("El %1 «%2» no es un número").arg(QLatin1String(que), texto));
    return n;
}

std::vector<TLineaRecibo> LeeLineas(TConsultas &c, int codrecaudacion, bool desglose)
{
    // Lines of the same text, concept and readings print as one with their bases summed. A line
    // whose concept is not in the catalogue still prints, among the other charges.
    const QString orden = c.porCodigo ? QStringLiteral(" ORDER BY 1, 6, 5")
                                                                        : QStringLiteral(" ORDER BY 1, 5, 6");
    const QString sql = desglose
        ? QStringLiteral("SELECT A.LECTURAS, A.LECTURAANT, A.LECTURAACT, A.CONSUMO, A.DESCONCEPTO, C.TIPO, "
                         "SUM(A.EUROBASE) AS EUROBASE FROM ALQ_ATRIVAR_R A "
                         "LEFT JOIN CONCEPTOS_RECIBOS C ON C.CODIGO = A.CODCONCEPTO "
                         "WHERE A.CODRECAUDACION = :CODRECAUDACION "
                         "GROUP BY A.LECTURAS, A.LECTURAANT, A.LECTURAACT, A.CONSUMO, A.DESCONCEPTO, C.TIPO") +
              QStringLiteral(" ORDER BY 1, 5, 6")
        : QStringLiteral("SELECT LECTURAS, LECTURAANT, LECTURAACT, CONSUMO, DESCONCEPTO, CODCONCEPTO, "
                         "SUM(EUROBASE) AS EUROBASE FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :CODRECAUDACION "
                         "GROUP BY LECTURAS, LECTURAANT, LECTURAACT, CONSUMO, DESCONCEPTO, CODCONCEPTO") + orden;
    db::Dataset &q = c.Consulta(sql);
    q.ParamByName(QStringLiteral("CODRECAUDACION")) = codrecaudacion;
    q.Open();
    std::vector<TLineaRecibo> lineas;
    for (q.First(); !q.Eof(); q.Next()) {
        TLineaRecibo l;
        l.lecturas = q.FieldByName(QStringLiteral("LECTURAS")).AsString();
        l.lecturaAnt = q.FieldByName(QStringLiteral("LECTURAANT")).AsFloat();
        l.lecturaAct = q.FieldByName(QStringLiteral("LECTURAACT")).AsFloat();
        l.consumo = q.FieldByName(QStringLiteral("CONSUMO")).AsFloat();
        l.desconcepto = q.FieldByName(QStringLiteral("DESCONCEPTO")).AsString();
        if (desglose)
            l.tipo = q.FieldByName(QStringLiteral("TIPO")).AsString();
        l.euroBase = q.FieldByName(QStringLiteral("EUROBASE")).AsFloat();
        lineas.push_back(l);
    }
    q.Close();
    return lineas;
}

TImpuestosRecibo LeeImpuestos(TConsultas &c, int codrecaudacion)
{
    db::Dataset &q = c.Consulta(QStringLiteral("SELECT EUROBASE, PORCENTAJEIVA, EUROIVA, EURORETENCION FROM ALQ_ATRIVAR_R "
                                               "WHERE CODRECAUDACION = :C AND (EUROIVA <> 0 OR EURORETENCION <> 0)"));
    q.ParamByName(QStringLiteral("C")) = codrecaudacion;
    q.Open();
    std::vector<TLineaImpuestos> lineas;
    bool conRetencion = false;
    for (q.First(); !q.Eof(); q.Next()) {
        lineas.push_back({q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat()});
        conRetencion = conRetencion || lineas.back().retencion != 0;
    }
    q.Close();
    return AgrupaImpuestos(lineas, conRetencion ? c.TiposRetencion() : std::vector<double>{});
}

// Each group's rate, base and tax in the columns PREFIJO_PORCENTAJEn, PREFIJO_BASEn and
// PREFIJO_CUOTAn; 0 in the columns of the groups the receipt does not have.
void AnadeGrupos(std::vector<std::pair<QString, QVariant>> &columnas, const QString &prefijo,
                 const std::vector<TGrupoImpuesto> &grupos, int columnasGrupo)
{
    for (int i = 0; i < columnasGrupo; ++i) {
        const TGrupoImpuesto g = i < int(grupos.size()) ? grupos[i] : TGrupoImpuesto{};
        const QString n = QString::number(i + 1);
        columnas.emplace_back(prefijo + QStringLiteral("_PORCENTAJE") + n, g.porcentaje);
        columnas.emplace_back(prefijo + QStringLiteral("_BASE") + n, g.base);
        columnas.emplace_back(prefijo + QStringLiteral("_CUOTA") + n, g.cuota);
    }
}

TFila SegundoPropietario(TConsultas &c, const TFila &recibo, TOrigen origen)
{
    const int finca = db::VariantToInteger(recibo.value(QStringLiteral("CODFINCA")));
    // A current receipt names a second owner only when its building is shared.
    if (origen == TOrigen::Actual) {
        if (db::VariantToInteger(c.Valor(QStringLiteral("SELECT COUNT(*) FROM ALQ_INMUEBLES_INDIVISOS WHERE CODFINCA = :F"),
                                         QStringLiteral("F"), finca)) < 2)
            return {};
    }
    db::Dataset &q = c.Consulta(QStringLiteral("SELECT MAX(P.CODIGO) as Codigo FROM ALQ_PROPIETARIOS P JOIN ALQ_INMUEBLES_INDIVISOS I "
                                               "ON I.CODPROPIETARIO = P.CODIGO WHERE I.CODFINCA = :CODFINCA AND P.codigo <> :CODPROPIETARIO"));
    q.ParamByName(QStringLiteral("CODFINCA")) = finca;
    q.ParamByName(QStringLiteral("CODPROPIETARIO")) = db::VariantToInteger(recibo.value(QStringLiteral("CODPROPIETARIO")));
    q.Open();
    const int codigo = q.Fields(0).AsInteger();
    q.Close();
    if (codigo < 1)
        return {};
    return c.LeeFila(QStringLiteral("SELECT * FROM ALQ_PROPIETARIOS WHERE CODIGO = :C"), QStringLiteral("C"), codigo);
}

int EscribeFila(TConsultas &c, int codrecaudacion, const QString &informe, int codnota, TOrigen origen)
{
    const bool liquidado = origen == TOrigen::Liquidado;
    TFila csb57;
    if (liquidado)
        csb57 = c.LeeFila(QStringLiteral("SELECT FIRST 1 EMISORA, SUFIJO, PLAZO_PAGO, BANCOS FROM CSB57"), {}, {});
    const QString tabla = liquidado ? QStringLiteral("LIQUIDACION_ALQ_VOLUNTA") : QStringLiteral("ALQ_VOLUNTA");
    const TFila recibo = c.LeeFila(QStringLiteral("SELECT V.*, S.PREFIJO FROM %1 V JOIN SERIE_FACTURACION S ON S.CODIGO = V.CODSERIE "
                                                "WHERE V.CODRECAUDACION = :CODRECAUDACION").arg(tabla),
                                 QStringLiteral("CODRECAUDACION"), codrecaudacion);
    if (recibo.isEmpty())
        throw platform::Refusal(
            QStringLiteral("No se encuentra el recibo %1 con su serie de facturación").arg(codrecaudacion));
    const TFila bases = c.LeeFila(
        QStringLiteral("SELECT SUM(CASE WHEN EUROIVA <> 0 THEN EUROBASE ELSE 0 END) AS BASE_IVA, "
                       "SUM(CASE WHEN EURORETENCION <> 0 THEN EUROBASE ELSE 0 END) AS BASE_IRPF "
                       "FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :C"),
        QStringLiteral("C"), codrecaudacion);
    const int codinquilino = db::VariantToInteger(recibo.value(QStringLiteral("CODINQUILINO")));
    TFila inquilino = c.LeeFila(QStringLiteral("SELECT * FROM ALQ_INQUILINOS WHERE CODIGO = :C"), QStringLiteral("C"), codinquilino);
    if (inquilino.isEmpty())
        inquilino = c.LeeFila(QStringLiteral("SELECT * FROM ALQ_INQUILINOS_H WHERE CODIGO = :C"), QStringLiteral("C"), codinquilino);
    const TFila inmueble = c.LeeFila(QStringLiteral("SELECT * FROM ALQ_INMUEBLES WHERE CODIGO = :C"), QStringLiteral("C"),
                                   recibo.value(QStringLiteral("CODINMUEBLE")));
    const TFila propietario = c.LeeFila(QStringLiteral("SELECT * FROM ALQ_PROPIETARIOS WHERE CODIGO = :C"), QStringLiteral("C"),
                                      recibo.value(QStringLiteral("CODPROPIETARIO")));
    const TFila remesa = c.LeeFila(QStringLiteral("SELECT TEXTOREMESA FROM ALQ_REMESAS WHERE CODREMESAS = :C"), QStringLiteral("C"),
                                 recibo.value(QStringLiteral("CODREMESAS")));
    const TFila segundo = SegundoPropietario(c, recibo, origen);
    QString nota;
    if (codnota != 0)
        nota = db::VariantToString(
            c.Valor(QStringLiteral("SELECT DESCRIPCION FROM NOTAS WHERE CODIGO = :C"), QStringLiteral("C"), codnota));

    const TCuentaImpresion cuenta{Texto(recibo, "IBAN"), Texto(recibo, "BANCO"), Texto(recibo, "SUCURSAL"), Texto(recibo, "DC"),
                               Texto(recibo, "CUENTA")};
    const QString etiqueta = !liquidado ? QString()
                             : IdiomaCatalan == QLatin1String("S") ? QStringLiteral("Domiciliat: ")
                                                                   : QStringLiteral("Domiciliado: ");
    const bool desglose = informe == QLatin1String(PlantillaDesglose);
    const TImpuestosRecibo impuestos = LeeImpuestos(c, codrecaudacion);
    const TConceptosRecibo conceptos =
        ColocaConceptos(LeeLineas(c, codrecaudacion, desglose), desglose,
                        {Texto(recibo, "VEHICULO_MARCA"), Texto(recibo, "VEHICULO_MODELO"), Texto(recibo, "VEHICULO_MATRICULA")},
                        IdiomaCatalan == QLatin1String("S"));

    const QString emisora = liquidado ? Texto(csb57, "EMISORA").rightJustified(8, u'0') : QStringLiteral("00000000");
    const QString sufijo = liquidado ? Texto(csb57, "SUFIJO").rightJustified(3, u'0') : QStringLiteral("000");
    const QString identificacion = Texto(recibo, "CODREMESAS").rightJustified(6, u'0');
    const QString refrecibo = Texto(recibo, "REFRECIBO");
    const double importe = Importe(recibo, "EUROIMPORTE");
    const QString importeBarras = TextoImporteBarras(importe);
    const QString dc = CalculaDigitosControl(Numero(emisora, "emisor"), Numero(sufijo, "sufijo"),
                                             Numero(identificacion, "número de remesa"),
                                             Numero(refrecibo, "número de recibo"), Numero(importeBarras, "importe"));
    const QDateTime emision(db::VariantToDateTime(recibo.value(QStringLiteral("FECHAEMISION"))).date(), QTime(0, 0));
    const int plazo = liquidado ? db::VariantToInteger(csb57.value(QStringLiteral("PLAZO_PAGO"))) : 30;

    std::vector<std::pair<QString, QVariant>> columnas = {
        {QStringLiteral("NUMERORECIBO"), refrecibo},
        {QStringLiteral("FECHAEMISION"), emision},
    };
    for (int i = 0; i < ConceptosImpresos; ++i)
        columnas.emplace_back(QStringLiteral("CONCEPTO%1").arg(i + 1), conceptos.conceptos[i]);
    const auto anade = [&columnas](const char *columna, const QVariant &valor) {
        columnas.emplace_back(QLatin1String(columna), valor);
    };
    anade("INQUILINO_CODIGO", 0);
    anade("INQUILINO_NOMBRE", Texto(recibo, "APEYNOM"));
    anade("INQUILINO_NIF", Texto(recibo, "NIF"));
    anade("INQUILINO_DOMICILIO", Domicilio(inquilino));
    anade("INQUILINO_POBLACION", Texto(inquilino, "POB"));
    anade("INQUILINO_CPYPROVINCIA", CpYProvincia(inquilino));
    anade("IMPORTE", importe);
    anade("PRINCIPAL", Importe(recibo, "EUROPRINCIPAL"));
    anade("IVA", Importe(recibo, "EUROIVA"));
    anade("EUROIRPF", Importe(recibo, "EUROIRPF"));
    anade("NOMBRECOMUNIDAD", Texto(recibo, "INMUEBLE").left(50));
    anade("DOMICILIOCOMUNIDAD", Une({Texto(inmueble, "DIRSIGLA"), Texto(inmueble, "DIR"), Texto(inmueble, "DIRNUM")}));
    anade("POBLACIONCOMUNIDAD", Texto(inmueble, "POB"));
    anade("CPYPROVINCIACOMUNIDAD", CpYProvincia(inmueble));
    anade("TEXTOREMESA", Texto(remesa, "TEXTOREMESA"));
    anade("DEPARTAMENTO", QStringLiteral("0"));
    anade("EMISORA", emisora);
    anade("SUFIJO", sufijo);
    anade("PLAZO_PAGO", emision.addDays(plazo));
    anade("IDENTIFICACION", identificacion);
    anade("CODIGOBARRAS", CodigoBarras(emisora, sufijo, refrecibo, dc, identificacion, importeBarras));
    anade("DC", dc);
    anade("BANCOS", liquidado ? Texto(csb57, "BANCOS") : QString());
    anade("REFCATAS", Texto(inmueble, "REFCATAS"));
    anade("PROPIETARIO_NOMBRE", SinComillas(Texto(propietario, "APEYNOM")));
    anade("PROPIETARIO_NIF", Texto(propietario, "NIF"));
    anade("PROPIETARIO_DOMICILIO", SinComillas(Domicilio(propietario)));
    anade("PROPIETARIO_POBLACION", SinComillas(Texto(propietario, "POB")));
    anade("PROPIETARIO_CPYPROVINCIA", CpYProvincia(propietario));
    anade("NUMERO_FACTURA", Texto(recibo, "ULTFACTURA"));
    anade("PROPIETARIO2_NOMBRE", SinComillas(Texto(segundo, "APEYNOM")));
    anade("PROPIETARIO2_NIF", Texto(segundo, "NIF"));
    anade("PROPIETARIO2_DOMICILIO", SinComillas(Domicilio(segundo)));
    anade("PROPIETARIO2_POBLACION", SinComillas(Texto(segundo, "POB")));
    anade("PROPIETARIO2_CPYPROVINCIA", segundo.isEmpty() ? QString() : CpYProvincia(segundo));
    anade("CLIENTE_DOMICILIACION", TextoDomiciliacion(cuenta, c.veinteDigitos, etiqueta));
    anade("IMPORTE_RENTA_BASE", conceptos.rentaBase);
    anade("IMPORTE_AUMENTOS", conceptos.aumentos);
    anade("IMPORTE_ASIMILADOS", conceptos.asimilados);
    anade("IMPORTE_BASE_IVA", Importe(bases, "BASE_IVA"));
    anade("IMPORTE_BASE_IRPF", Importe(bases, "BASE_IRPF"));
    anade("FECHA_ULT_REVISION", FechaRevision(inmueble.value(QStringLiteral("FECHAULTREVISION"))));
    anade("FECHA_PROXIMA_REVISION", FechaRevision(inmueble.value(QStringLiteral("FECHAPROXREVISION"))));
    anade("PAGADO", Importe(recibo, "AEUROIMPORTE"));
    anade("DEUDA", importe - Importe(recibo, "AEUROIMPORTE"));
    anade("PREFIJO_FACTURA", Texto(recibo, "PREFIJO"));
    anade("MERCANTIL", Texto(propietario, "MERCANTIL"));
    anade("CEDULA", Texto(inmueble, "CEDULA"));
    anade("NOTAS", nota);
    anade("INQUILINO_CP", Texto(inmueble, "CP"));
    anade("CODRECAUDACION", codrecaudacion);
    anade("INQUILINO_PROVINCIA", Texto(inmueble, "PROVINCIA"));
    anade("PROPIETARIO_MAIL", Texto(propietario, "MAIL"));
    AnadeGrupos(columnas, QStringLiteral("IVA"), impuestos.iva, GruposIvaImpresos);
    AnadeGrupos(columnas, QStringLiteral("IRPF"), impuestos.retencion, GruposRetencionImpresos);

    c.clave.ExecProc();
    const int clave = c.clave.ParamByName(QStringLiteral("CODIGO")).AsInteger();
    columnas.emplace_back(QStringLiteral("CODIGO"), clave);
    QStringList nombres, parametros;
    for (const auto &[nombre, valor] : columnas) {
        nombres << nombre;
        parametros << u':' + nombre;
    }
    db::Dataset &insercion =
        c.Consulta(QStringLiteral("INSERT INTO IMP_RECIBO (%1) VALUES (%2)").arg(nombres.join(u','), parametros.join(u',')));
    for (const auto &[nombre, valor] : columnas)
        insercion.ParamByName(nombre) = valor;
    insercion.ExecSQL();
    return clave;
}

} // namespace

TGeneradorImpRecibo::TGeneradorImpRecibo() : c_(std::make_unique<Consultas>()) {}
TGeneradorImpRecibo::~TGeneradorImpRecibo() = default;

int TGeneradorImpRecibo::Genera(int codrecaudacion, const QString &informe, int codnota)
{
    return EscribeFila(*c_, codrecaudacion, informe, codnota, TOrigen::Actual);
}

int TGeneradorImpRecibo::GeneraHistorico(int codrecaudacion, const QString &informe)
{
    return EscribeFila(*c_, codrecaudacion, informe, 0, TOrigen::Liquidado);
}

int GeneraImpRecibo(int codrecaudacion, const QString &informe, int codnota)
{
    return TGeneradorImpRecibo().Genera(codrecaudacion, informe, codnota);
}

int GeneraImpReciboHistorico(int codrecaudacion, const QString &informe)
{
    return TGeneradorImpRecibo().GeneraHistorico(codrecaudacion, informe);
}
