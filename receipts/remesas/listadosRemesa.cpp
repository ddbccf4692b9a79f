#include "receipts/remesas/listadosRemesa.h"

#include <QStandardItemModel>
#include <QTableView>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/ficheros.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/informes/uImprimir.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "report/error.h"
#include "report/tablexlsx.h"
#include "ui/formats.h"

QString PlantillaPadron(TPadronRemesa cuales)
{
    switch (cuales) {
    case TPadronRemesa::Domiciliados: return QStringLiteral("alq_PadronDomi");
    case TPadronRemesa::NoDomiciliados: return QStringLiteral("alq_PadronNoDomi");
    case TPadronRemesa::Todos: break;
    }
    return QStringLiteral("alq_Padron");
}

QString SqlPadron(TPadronRemesa cuales, TOrdenPadron orden)
{
    QString sql = QStringLiteral("select V.*, F.NOMBRE_FINCA, S.DESCRIPCION, S.PREFIJO from ALQ_VOLUNTA V "
                                 "join ALQ_FINCAS F on V.CODFINCA = F.CODIGO "
                                 "join SERIE_FACTURACION S on V.CODSERIE = S.CODIGO "
                                 "where V.CODREMESAS = :CODREMESAS ");
    // A receipt is domiciled when it has a bank; one whose bank was never set (null) is not.
    if (cuales == TPadronRemesa::Domiciliados)
        sql += QStringLiteral("and coalesce(trim(V.BANCO), '') <> '' ");
    else if (cuales == TPadronRemesa::NoDomiciliados)
        sql += QStringLiteral("and coalesce(trim(V.BANCO), '') = '' ");
    return sql + (orden == TOrdenPadron::PorInquilino ? QStringLiteral("order by V.CODFINCA, V.PROPIETARIO, V.APEYNOM")
                                                      : QStringLiteral("order by V.CODFINCA, V.PROPIETARIO, V.INMUEBLE"));
}

TDatosPadron::TDatosPadron(QObject *parent)
    : QObject(parent), qryRemesa(dm->datos, dm->transacion, this), qryRecibos(dm->datos, dm->transacion, this),
      qryAtrivar_r(dm->datos, dm->transacion, this), tbEmpresa(dm->datos, dm->transacion, this),
      fsDatos(QStringLiteral("fsDatos"), &qryRemesa, this), fsDatos2(QStringLiteral("fsDatos2"), &qryRecibos, this),
      fsAtrivar_r(QStringLiteral("fsAtrivar_r"), &qryAtrivar_r, this), fsEmpresa(QStringLiteral("fsEmpresa"), &tbEmpresa, this)
{
    qryRemesa.SetSQL(QStringLiteral("select * from ALQ_REMESAS where CODREMESAS = :CODREMESAS"));
    qryAtrivar_r.SetSQL(QStringLiteral("select * from ALQ_ATRIVAR_R where CODRECAUDACION = :CODRECAUDACION order by DESCONCEPTO"));
    qryAtrivar_r.SetDataSource(&qryRecibos);
    tbEmpresa.SetTableName(QStringLiteral("EMPRESA"));
}

TDatosPadron::~TDatosPadron() = default;

void TDatosPadron::Abre(int codremesas, TPadronRemesa cuales, TOrdenPadron orden)
{
    Cierra();
    qryRemesa.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    qryRemesa.Open();
    qryRecibos.SetSQL(SqlPadron(cuales, orden));
    qryRecibos.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    qryRecibos.Open();
    qryAtrivar_r.Open();
    tbEmpresa.Open();
}

void TDatosPadron::Cierra()
{
    qryAtrivar_r.Close();
    qryRecibos.Close();
    qryRemesa.Close();
    tbEmpresa.Close();
}

namespace {

// The host finds the listing's datasets among its own children.
template <typename Salida>
bool EjecutaPadron(int codremesas, TPadronRemesa cuales, TOrdenPadron orden, Salida salida)
{
    TfrmImprimir host;
    auto *datos = new TDatosPadron(&host);
    datos->Abre(codremesas, cuales, orden);
    const bool hecho = host.CargaInforme(PlantillaPadron(cuales)) && salida(host);
    datos->Cierra();
    return hecho;
}

} // namespace

void ImprimePadronRemesa(int codremesas, TPadronRemesa cuales, TOrdenPadron orden)
{
    EjecutaPadron(codremesas, cuales, orden, [](TfrmImprimir &host) { return host.Previsualiza(); });
}

bool GuardaPadronRemesa(int codremesas, TPadronRemesa cuales, TOrdenPadron orden, const QString &fichero)
{
    return EjecutaPadron(codremesas, cuales, orden, [&](TfrmImprimir &host) { return host.ExportaPDF(fichero); });
}

QString DocumentoMes(int mes)
{
    static const char *const meses[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                        "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    return QStringLiteral("RECIBO ") + (mes >= 1 && mes <= 12 ? QLatin1String(meses[mes - 1]) : QLatin1String(""));
}

namespace {

// Amounts in cents as the engine rounds them: every amount of the accounting export goes through this form.
QString EnCentimos(const char *columna)
{
    return QStringLiteral("cast((%1 * 100) as integer) / 100").arg(QLatin1String(columna));
}

struct Grupo
{
    const char *columna;
    const char *titulo;
    bool importe;
};

const Grupo kGruposExtendida[] = {
    {"CODFINCA", "Codigo Finca", false},  {"NOMBRE_FINCA", "Finca", false},
    {"INMUEBLE", "Inmueble", false},      {"APEYNOM", "Pagador", false},
    {"PROPIETARIO", "Propietario", false}, {"IMPORTERECIBO", "Importe Recibo", true},
    {"DOMICILIACION", "Cuenta Bancaria", false}};
const Grupo kGruposResumida[] = {{"CODFINCA", "Codigo Finca", false},
                                 {"APEYNOM", "Pagador", false},
                                 {"IMPORTERECIBO", "Importe Recibo", true},
                                 {"DOMICILIACION", "Cuenta Bancaria", false}};

HojaRemesa HojaLineas(int codremesas, const Grupo *grupos, size_t nGrupos)
{
    db::Dataset q(dm->datos, dm->transacion);
    QStringList orden;
    for (size_t g = 0; g < nGrupos; ++g)
        orden << QLatin1String(grupos[g].columna);
    q.SetSQL(QStringLiteral("select V.CODFINCA, F.NOMBRE_FINCA, V.INMUEBLE, V.PROPIETARIO, V.APEYNOM, "
                            "coalesce(V.IBAN, '') || coalesce(V.BANCO, '') || coalesce(V.SUCURSAL, '') || "
                            "coalesce(V.DC, '') || coalesce(V.CUENTA, '') as DOMICILIACION, ")
             // The lines keep their four decimals: the receipt's total is not their rounded sum.
             + QStringLiteral("V.EUROIMPORTE as IMPORTERECIBO, V.CODRECAUDACION, R.EUROBASE, R.EUROIVA, "
                              "R.EURORETENCION, R.EUROIMPORTE, R.DESCONCEPTO "
                              "from ALQ_VOLUNTA V join ALQ_ATRIVAR_R R on V.CODRECAUDACION = R.CODRECAUDACION "
                              "join ALQ_FINCAS F on V.CODFINCA = F.CODIGO where V.CODREMESAS = :CODREMESAS "
                              "order by ")
             + orden.join(QStringLiteral(", ")) + QStringLiteral(", V.CODRECAUDACION, R.CODTRIVAR_R"));
    q.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    q.Open();
    HojaRemesa hoja;
    hoja.cabeceras = {QString(), QStringLiteral("Concepto"), QStringLiteral("Base"), QStringLiteral("Iva/Igic"),
                      QStringLiteral("Retención"), QStringLiteral("Importe")};
    QStringList anteriores;
    anteriores.resize(qsizetype(nGrupos));
    bool primera = true;
    for (; !q.Eof(); q.Next()) {
        // A group heading opens wherever its value or an outer one changes.
        bool cambia = primera;
        for (size_t g = 0; g < nGrupos; ++g) {
            const db::Field &f = q.FieldByName(QLatin1String(grupos[g].columna));
            const QString valor = grupos[g].importe ? ui::FormatFloat(f.AsFloat(), 2) : f.AsString().trimmed();
            cambia = cambia || valor != anteriores[int(g)];
            if (cambia) {
                hoja.filas.push_back({QStringLiteral("%1%2: %3").arg(QString(int(g) * 2, u' '),
                                                                     QLatin1String(grupos[g].titulo), valor)});
                anteriores[int(g)] = valor;
            }
        }
        primera = false;
        hoja.filas.push_back({QString(), q.FieldByName(QStringLiteral("DESCONCEPTO")).AsString().trimmed(),
                              q.FieldByName(QStringLiteral("EUROBASE")).AsFloat(),
                              q.FieldByName(QStringLiteral("EUROIVA")).AsFloat(),
                              q.FieldByName(QStringLiteral("EURORETENCION")).AsFloat(),
                              q.FieldByName(QStringLiteral("EUROIMPORTE")).AsFloat()});
    }
    return hoja;
}

HojaRemesa HojaContable(int codremesas)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select V.FECHAEMISION, V.FECHACARGO, R.TEXTOREMESA, V.CODINQUILINO, V.NIF, V.APEYNOM, "
                            "V.CODFINCA || ' ' || V.CODINMUEBLE as CODIGO_INMUEBLE, V.INMUEBLE, ")
             + EnCentimos("V.EUROPRINCIPAL") + QStringLiteral(" as BASE, ") + EnCentimos("V.EUROIVA")
             + QStringLiteral(" as IVA, ") + EnCentimos("V.EUROIRPF") + QStringLiteral(" as IRPF, ")
             + EnCentimos("V.EUROIMPORTE")
             + QStringLiteral(" as TOTAL, trim(coalesce(F.PREFIJO, '')) || trim(coalesce(V.ULTFACTURA, '')) "
                              "as NUMEROFACTURA, V.REFRECIBO, extract(month from V.FECHAEMISION) as MES "
                              "from ALQ_REMESAS R join ALQ_VOLUNTA V on R.CODREMESAS = V.CODREMESAS "
                              "join SERIE_FACTURACION F on V.CODSERIE = F.CODIGO "
                              "where R.CODREMESAS = :CODREMESAS order by V.APEYNOM, V.ULTFACTURA"));
    q.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    q.Open();
    HojaRemesa hoja;
    hoja.cabeceras = {QStringLiteral("Fecha Emision"), QStringLiteral("Fecha Cargo"), QStringLiteral("Remesa"),
                      QStringLiteral("Codigo_inquilino"), QStringLiteral("Nif"), QStringLiteral("Inquilino/Pagador"),
                      QStringLiteral("Codigo_inmueble"), QStringLiteral("Inmueble"), QStringLiteral("Importe Base"),
                      QStringLiteral("Iva-Igic"), QStringLiteral("Retencion"), QStringLiteral("Importe Total"),
                      QStringLiteral("Numero Factura"), QStringLiteral("Num.Recibo"), QStringLiteral("Documento")};
    const auto texto = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    const auto numero = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsFloat(); };
    for (; !q.Eof(); q.Next()) {
        hoja.filas.push_back({q.FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime(),
                              q.FieldByName(QStringLiteral("FECHACARGO")).AsDateTime(), texto("TEXTOREMESA"),
                              q.FieldByName(QStringLiteral("CODINQUILINO")).AsInteger(), texto("NIF"), texto("APEYNOM"),
                              texto("CODIGO_INMUEBLE"), texto("INMUEBLE"), numero("BASE"), numero("IVA"),
                              numero("IRPF"), numero("TOTAL"), texto("NUMEROFACTURA"), texto("REFRECIBO"),
                              DocumentoMes(q.FieldByName(QStringLiteral("MES")).AsInteger())});
    }
    return hoja;
}

} // namespace

HojaRemesa HojaExportacion(int codremesas, TExportacionRemesa formato)
{
    switch (formato) {
    case TExportacionRemesa::Extendida:
        return HojaLineas(codremesas, kGruposExtendida, std::size(kGruposExtendida));
    case TExportacionRemesa::Resumida:
        return HojaLineas(codremesas, kGruposResumida, std::size(kGruposResumida));
    case TExportacionRemesa::Contable: break;
    }
    return HojaContable(codremesas);
}

void EscribeHoja(const HojaRemesa &hoja, const QString &fichero)
{
    QStandardItemModel modelo(int(hoja.filas.size()), int(hoja.cabeceras.size()));
    modelo.setHorizontalHeaderLabels(hoja.cabeceras);
    for (int f = 0; f < int(hoja.filas.size()); ++f)
        for (int c = 0; c < int(hoja.filas[size_t(f)].size()) && c < modelo.columnCount(); ++c)
            modelo.setData(modelo.index(f, c), hoja.filas[size_t(f)][c], Qt::EditRole);
    QTableView vista;
    vista.setModel(&modelo);
    report::ExportTableXlsx(vista, fichero);
}

void ExportaRemesa(int codremesas, TExportacionRemesa formato)
{
    const QString fichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (fichero.isEmpty())
        return;
    try {
        EscribeHoja(HojaExportacion(codremesas, formato), fichero);
    } catch (const report::Error &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return;
    }
    AbreHoja(fichero);
}
