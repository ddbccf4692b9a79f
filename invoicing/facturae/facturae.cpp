#include "invoicing/facturae/facturae.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <QFile>

#include "core/base/moduloDatos.h"
#include "core/comun/importes.h"
#include "core/comun/nif.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "invoicing/verifactu/cadenaVerifactu.h"
#include "sys/error.h"
#include "xml/xml.h"

namespace {

// A value in hundredths or ten-thousandths written with its point and at least two decimals.
QString Fijo(qint64 unidades, int decimales)
{
    QString cifras = QString::number(unidades < 0 ? -unidades : unidades).rightJustified(decimales + 1, u'0');
    cifras.insert(cifras.size() - decimales, u'.');
    return unidades < 0 ? u'-' + cifras : cifras;
}

QString Dos(qint64 centimos) { return Fijo(centimos, 2); }

// The widths of the file's text elements: a longer value would make the file invalid.
QString Corta(const QString &texto, int ancho) { return Recorta(texto).left(ancho); }

QString Une(const QStringList &partes, const QString &separador)
{
    QStringList llenas;
    for (const QString &p : partes)
        llenas << Recorta(p);
    return llenas.join(separador);
}

void Importe(xml::Element padre, const QString &elemento, const QString &valor)
{
    padre.NewChild(elemento).NewChild(QStringLiteral("TotalAmount"), valor);
}

struct GrupoIva
{
    qint64 base = 0;
    qint64 cuota = 0;
};

void Impuesto(xml::Element impuestos, const QString &tipo, const QString &porcentaje, const QString &base, const QString &cuota)
{
    xml::Element tax = impuestos.NewChild(QStringLiteral("Tax"));
    tax.NewChild(QStringLiteral("TaxTypeCode"), tipo);
    tax.NewChild(QStringLiteral("TaxRate"), porcentaje);
    Importe(tax, QStringLiteral("TaxableBase"), base);
    Importe(tax, QStringLiteral("TaxAmount"), cuota);
}

void Parte(xml::Element partes, const QString &elemento, const TParteFacturae &p)
{
    xml::Element parte = partes.NewChild(elemento);
    const QString tipo = TipoPersonaFacturae(p.nif);
    xml::Element fiscal = parte.NewChild(QStringLiteral("TaxIdentification"));
    fiscal.NewChild(QStringLiteral("PersonTypeCode"), tipo);
    fiscal.NewChild(QStringLiteral("ResidenceTypeCode"), QStringLiteral("R"));
    fiscal.NewChild(QStringLiteral("TaxIdentificationNumber"), Recorta(p.nif));
    xml::Element persona;
    if (tipo == u"J") {
        persona = parte.NewChild(QStringLiteral("LegalEntity"));
        persona.NewChild(QStringLiteral("CorporateName"), Corta(p.nombre, 80));
        persona.NewChild(QStringLiteral("TradeName"), Corta(p.nombre, 40));
    } else {
        persona = parte.NewChild(QStringLiteral("Individual"));
        persona.NewChild(QStringLiteral("Name"), Corta(p.nombre, 40));
        persona.NewChild(QStringLiteral("FirstSurname"), QStringLiteral("."));
        persona.NewChild(QStringLiteral("SecondSurname"));
    }
    xml::Element direccion = persona.NewChild(QStringLiteral("AddressInSpain"));
    direccion.NewChild(QStringLiteral("Address"), Corta(p.direccion, 80));
    direccion.NewChild(QStringLiteral("PostCode"), Recorta(p.codPostal));
    direccion.NewChild(QStringLiteral("Town"), Corta(p.poblacion, 50));
    direccion.NewChild(QStringLiteral("Province"), ProvinciaFacturae(p.provincia));
    direccion.NewChild(QStringLiteral("CountryCode"), QStringLiteral("ESP"));
}

} // namespace

QString ImporteFacturae(double importe) { return Dos(Centimos(importe)); }

QString CuotaLineaFacturae(double importe)
{
    QString texto = Fijo(RedondeaDiezmilesimas(4, importe), 4);
    while (texto.endsWith(u'0') && texto.indexOf(u'.') < texto.size() - 3)
        texto.chop(1);
    return texto;
}

QString TipoPersonaFacturae(const QString &nif)
{
    return ValidaNif(Recorta(nif).toUpper()).cTipoCalc == u"PJ" ? QStringLiteral("J") : QStringLiteral("F");
}

QString NumeroFacturae(const QString &prefijo, const QString &numero)
{
    const QString p = Recorta(prefijo);
    return p.isEmpty() ? Recorta(numero) : p + u' ' + Recorta(numero);
}

QString ProvinciaFacturae(const QString &provincia) { return Recorta(provincia).left(20); }

QString DireccionVendedorFacturae(const QString &sigla, const QString &dir, const QString &num, const QString &piso,
                                  const QString &letra)
{
    return Recorta(
        Une({Une({sigla, dir, num}, QStringLiteral(" ")), Une({piso, letra}, QStringLiteral(" "))}, QStringLiteral("  ")));
}

QString DireccionCompradorFacturae(const QString &sigla, const QString &dir, const QString &num, const QString &letra)
{
    return Recorta(Une({sigla, dir, num, letra}, QStringLiteral(" ")));
}

QByteArray DocumentoFacturae(const TReciboFacturae &r)
{
    // Every figure of the file in cents, so that the totals add up as they are written: the tax
    // groups' bases make the gross amount (what no line taxes is a group at 0 of its own), and the
    // invoice total is the gross plus the taxes output less the taxes withheld.
    const qint64 bruto = Centimos(r.principal);
    std::map<qint64, GrupoIva> grupos;    // by rate in hundredths, in rising order
    qint64 gravada = 0, baseRetenida = 0;
    for (const TLineaFacturae &l : r.lineas) {
        if (Centimos(l.iva) != 0) {
            GrupoIva &g = grupos[Centimos(l.porcentajeIva)];
            g.base += Centimos(l.base);
            g.cuota += Centimos(l.iva);
            gravada += Centimos(l.base);
        }
        if (Centimos(l.retencion) != 0)
            baseRetenida += Centimos(l.base);
    }
    if (grupos.empty() || bruto != gravada)
        grupos[0].base += bruto - gravada;
    qint64 cuotas = 0;
    for (const auto &[porcentaje, g] : grupos)
        cuotas += g.cuota;
    const qint64 retenido = Centimos(r.irpf) > 0 ? Centimos(r.irpf) : 0;
    // The withholding's base: the lines it was taken from; without such lines, the whole gross.
    if (baseRetenida == 0)
        baseRetenida = bruto;
    const qint64 total = bruto + cuotas - retenido;
    const qint64 pendiente = total - Centimos(r.cobrado);

    xml::Document doc = xml::Document::Create(QStringLiteral("fe:Facturae"));
    xml::Element raiz = doc.Root();
    raiz.AddAttribute(QStringLiteral("xmlns:ds"), QStringLiteral("http://www.w3.org/2000/09/xmldsig#"));
    raiz.AddAttribute(QStringLiteral("xmlns:fe"), QLatin1String(EspacioFacturae));

    xml::Element cabecera = raiz.NewChild(QStringLiteral("FileHeader"));
    cabecera.NewChild(QStringLiteral("SchemaVersion"), QStringLiteral("3.2.2"));
    cabecera.NewChild(QStringLiteral("Modality"), QStringLiteral("I"));
    cabecera.NewChild(QStringLiteral("InvoiceIssuerType"), QStringLiteral("EM"));
    xml::Element lote = cabecera.NewChild(QStringLiteral("Batch"));
    lote.NewChild(QStringLiteral("BatchIdentifier"), r.numero);
    lote.NewChild(QStringLiteral("InvoicesCount"), QStringLiteral("1"));
    Importe(lote, QStringLiteral("TotalInvoicesAmount"), Dos(total));
    Importe(lote, QStringLiteral("TotalOutstandingAmount"), Dos(pendiente));
    Importe(lote, QStringLiteral("TotalExecutableAmount"), Dos(pendiente));
    lote.NewChild(QStringLiteral("InvoiceCurrencyCode"), QStringLiteral("EUR"));

    xml::Element partes = raiz.NewChild(QStringLiteral("Parties"));
    Parte(partes, QStringLiteral("SellerParty"), r.vendedor);
    Parte(partes, QStringLiteral("BuyerParty"), r.comprador);

    xml::Element factura = raiz.NewChild(QStringLiteral("Invoices")).NewChild(QStringLiteral("Invoice"));
    xml::Element encabezado = factura.NewChild(QStringLiteral("InvoiceHeader"));
    encabezado.NewChild(QStringLiteral("InvoiceNumber"), NumeroFacturae(r.prefijo, r.numero));
    encabezado.NewChild(QStringLiteral("InvoiceSeriesCode"));
    encabezado.NewChild(QStringLiteral("InvoiceDocumentType"), QStringLiteral("FC"));
    encabezado.NewChild(QStringLiteral("InvoiceClass"), QStringLiteral("OO"));
    xml::Element emision = factura.NewChild(QStringLiteral("InvoiceIssueData"));
    emision.NewChild(QStringLiteral("IssueDate"), r.fecha.toString(QStringLiteral("yyyy-MM-dd")));
    emision.NewChild(QStringLiteral("InvoiceCurrencyCode"), QStringLiteral("EUR"));
    emision.NewChild(QStringLiteral("TaxCurrencyCode"), QStringLiteral("EUR"));
    emision.NewChild(QStringLiteral("LanguageName"), QStringLiteral("es"));

    xml::Element repercutidos = factura.NewChild(QStringLiteral("TaxesOutputs"));
    for (const auto &[porcentaje, g] : grupos)
        Impuesto(repercutidos, QStringLiteral("01"), Dos(porcentaje), Dos(g.base), Dos(g.cuota));
    if (retenido > 0) {
        // The rate the amount withheld really is of its base, in hundredths.
        const qint64 tipo = Centimos(double(retenido) * 100.0 / double(baseRetenida));
        Impuesto(factura.NewChild(QStringLiteral("TaxesWithheld")), QStringLiteral("04"), Dos(tipo), Dos(baseRetenida),
                 Dos(retenido));
    }

    xml::Element totales = factura.NewChild(QStringLiteral("InvoiceTotals"));
    totales.NewChild(QStringLiteral("TotalGrossAmount"), Dos(bruto));
    totales.NewChild(QStringLiteral("TotalGeneralDiscounts"), QStringLiteral("0.00"));
    totales.NewChild(QStringLiteral("TotalGeneralSurcharges"), QStringLiteral("0.00"));
    totales.NewChild(QStringLiteral("TotalGrossAmountBeforeTaxes"), Dos(bruto));
    totales.NewChild(QStringLiteral("TotalTaxOutputs"), Dos(cuotas));
    totales.NewChild(QStringLiteral("TotalTaxesWithheld"), Dos(retenido));
    totales.NewChild(QStringLiteral("InvoiceTotal"), Dos(total));
    totales.NewChild(QStringLiteral("TotalOutstandingAmount"), Dos(pendiente));
    totales.NewChild(QStringLiteral("TotalPaymentsOnAccount"), ImporteFacturae(r.cobrado));
    totales.NewChild(QStringLiteral("TotalExecutableAmount"), Dos(pendiente));

    xml::Element items = factura.NewChild(QStringLiteral("Items"));
    int secuencia = 0;
    for (const TLineaFacturae &l : r.lineas) {
        const QString orden = QString::number(++secuencia);
        xml::Element linea = items.NewChild(QStringLiteral("InvoiceLine"));
        linea.NewChild(QStringLiteral("ReceiverTransactionReference"));
        linea.NewChild(QStringLiteral("SequenceNumber"), orden);
        linea.NewChild(QStringLiteral("ItemDescription"), Recorta(l.descripcion));
        linea.NewChild(QStringLiteral("Quantity"), QStringLiteral("1.00"));
        linea.NewChild(QStringLiteral("UnitPriceWithoutTax"), ImporteFacturae(l.base));
        linea.NewChild(QStringLiteral("TotalCost"), ImporteFacturae(l.base));
        linea.NewChild(QStringLiteral("GrossAmount"), ImporteFacturae(l.base));
        const bool gravada = Centimos(l.iva) != 0;
        Impuesto(linea.NewChild(QStringLiteral("TaxesOutputs")), QStringLiteral("01"),
                 gravada ? ImporteFacturae(l.porcentajeIva) : QStringLiteral("0.00"), ImporteFacturae(l.base),
                 gravada ? CuotaLineaFacturae(l.base * l.porcentajeIva / 100.0) : QStringLiteral("0.00"));
        linea.NewChild(QStringLiteral("ArticleCode"), orden);
    }

    xml::Layout forma;
    forma.declaration = xml::Layout::Declaration::Encoding;
    forma.onePerLine = true;
    forma.indent = "  ";
    return doc.ToText(forma);
}

TReciboFacturae LeeReciboFacturae(int codrecaudacion)
{
    TReciboFacturae r;
    // A receipt of a closed settlement is in the settled copy, with its lines kept.
    db::Dataset recibo(dm->datos, dm->transacion);
    for (const char *tabla : {"ALQ_VOLUNTA", "LIQUIDACION_ALQ_VOLUNTA"}) {
        recibo.Close();
        recibo.SetSQL(QStringLiteral("SELECT V.*, S.PREFIJO FROM %1 V LEFT JOIN SERIE_FACTURACION S ON S.CODIGO = V.CODSERIE "
                                     "WHERE V.CODRECAUDACION = :CODIGO")
                          .arg(QLatin1String(tabla)));
        recibo.ParamByName(QStringLiteral("CODIGO")) = codrecaudacion;
        recibo.Open();
        if (!recibo.IsEmpty())
            break;
    }
    if (recibo.IsEmpty())
        return r;
    r.existe = true;
    const auto numero = [&](const char *campo) { return recibo.FieldByName(QLatin1String(campo)).AsFloat(); };
    r.prefijo = TextoCampo(recibo, "PREFIJO");
    r.numero = recibo.FieldByName(QStringLiteral("ULTFACTURA")).AsString();
    r.fecha = recibo.FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date();
    r.principal = numero("EUROPRINCIPAL");
    r.iva = numero("EUROIVA");
    r.irpf = numero("EUROIRPF");
    r.cobrado = numero("AEUROIMPORTE");
    r.comprador = {TextoCampo(recibo, "NIF"),
                   TextoCampo(recibo, "APEYNOM"),
                   DireccionCompradorFacturae(TextoCampo(recibo, "DIRSIGLA"), TextoCampo(recibo, "DIR"),
                                              TextoCampo(recibo, "DIRNUM"), TextoCampo(recibo, "DIRLETRA")),
                   TextoCampo(recibo, "CODPOSTAL"),
                   TextoCampo(recibo, "POBLACION"),
                   TextoCampo(recibo, "PROVINCIA")};

    db::Dataset propietario(dm->datos, dm->transacion);
    propietario.SetSQL(QStringLiteral("SELECT * FROM ALQ_PROPIETARIOS WHERE CODIGO = :CODIGO"));
    propietario.ParamByName(QStringLiteral("CODIGO")) = recibo.FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger();
    propietario.Open();
    if (!propietario.IsEmpty())
        r.vendedor = {TextoCampo(propietario, "NIF"),
                      TextoCampo(propietario, "APEYNOM"),
                      DireccionVendedorFacturae(TextoCampo(propietario, "DIRSIGLA"), TextoCampo(propietario, "DIR"),
                                                TextoCampo(propietario, "DIRNUM"), TextoCampo(propietario, "DIRPISO"),
                                                TextoCampo(propietario, "DIRLETRA")),
                      TextoCampo(propietario, "CP"),
                      TextoCampo(propietario, "POB"),
                      TextoCampo(propietario, "PROVINCIA")};

    db::Dataset lineas(dm->datos, dm->transacion);
    lineas.SetSQL(QStringLiteral(
        "SELECT DESCONCEPTO, EUROBASE, EUROIVA, EURORETENCION, PORCENTAJEIVA FROM ALQ_ATRIVAR_R "
        "WHERE CODRECAUDACION = :CODIGO ORDER BY CODTRIVAR_R"));
    lineas.ParamByName(QStringLiteral("CODIGO")) = codrecaudacion;
    for (lineas.Open(); !lineas.Eof(); lineas.Next())
        r.lineas.push_back({TextoCampo(lineas, "DESCONCEPTO"), lineas.FieldByName(QStringLiteral("EUROBASE")).AsFloat(),
                            lineas.FieldByName(QStringLiteral("EUROIVA")).AsFloat(),
                            lineas.FieldByName(QStringLiteral("EURORETENCION")).AsFloat(),
                            lineas.FieldByName(QStringLiteral("PORCENTAJEIVA")).AsFloat()});
    return r;
}

QStringList FaltasFacturae(const TReciboFacturae &r)
{
    QStringList faltas;
    if (Recorta(r.numero).isEmpty())
        faltas << QStringLiteral("el número de factura");
    if (!r.fecha.isValid())
        faltas << QStringLiteral("la fecha de emisión");
    const auto parte = [&faltas](const TParteFacturae &p, const QString &quien) {
        // The schema's own limits: an identifier of three characters or more, a five-digit postal code.
        if (Recorta(p.nif).size() < 3)
            faltas << QStringLiteral("el NIF del ") + quien;
        if (Recorta(p.nombre).isEmpty())
            faltas << QStringLiteral("el nombre del ") + quien;
        if (Recorta(p.direccion).isEmpty())
            faltas << QStringLiteral("la dirección del ") + quien;
        const QString cp = Recorta(p.codPostal);
        if (cp.size() != 5 || !std::all_of(cp.begin(), cp.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            faltas << QStringLiteral("el código postal del ") + quien;
        if (Recorta(p.poblacion).isEmpty())
            faltas << QStringLiteral("la población del ") + quien;
        if (Recorta(p.provincia).isEmpty())
            faltas << QStringLiteral("la provincia del ") + quien;
    };
    parte(r.vendedor, QStringLiteral("propietario"));
    parte(r.comprador, QStringLiteral("pagador"));
    return faltas;
}

void GeneraFacturae(int codrecaudacion, const QString &fichero)
{
    const TReciboFacturae recibo = LeeReciboFacturae(codrecaudacion);
    if (!recibo.existe)
        throw platform::Refusal(QStringLiteral("El recibo ya no existe"));
    const QStringList faltas = FaltasFacturae(recibo);
    if (!faltas.isEmpty()) {
        QString lista = faltas.mid(0, faltas.size() - 1).join(QStringLiteral(", "));
        lista += (lista.isEmpty() ? QString() : QStringLiteral(" y ")) + faltas.constLast();
        throw platform::Refusal(QStringLiteral("No se ha generado la factura electrónica: %1 %2.")
                                     .arg(faltas.size() == 1 ? QStringLiteral("falta") : QStringLiteral("faltan"), lista));
    }
    const QByteArray texto = DocumentoFacturae(recibo);
    QFile salida(fichero);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) || salida.write(texto) != texto.size())
        throw platform::Refusal(QStringLiteral("No se puede escribir el fichero %1").arg(fichero));
}
