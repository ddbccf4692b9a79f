#include "invoicing/registrosVerifactu.h"

#include <QStringList>

#include "core/comun/importes.h"
#include "invoicing/xmlTexto.h"

std::vector<TDetalleDesglose> DesgloseRecibo(const QString &impuesto, const std::vector<TGrupoIva> &gravados,
                                             const std::vector<TGrupoIva> &exentos)
{
    std::vector<TDetalleDesglose> desglose;
    for (const TGrupoIva &g : gravados)
        desglose.push_back({impuesto, QStringLiteral("S1"), ImporteGeneral(g.porcentaje), ImporteGeneral(g.base),
                            ImporteGeneral(g.cuota)});
    // Every untaxed line counts, whatever rate it was grouped by: the breakdown must add up to the
    // receipt's base.
    if (!exentos.empty()) {
        double base = 0;
        for (const TGrupoIva &g : exentos)
            base += g.base;
        desglose.push_back({QStringLiteral("01"), QStringLiteral("S2"), QStringLiteral("0"), ImporteGeneral(base),
                            QStringLiteral("0.00")});
    }
    return desglose;
}

std::optional<std::vector<TDetalleDesglose>> DesgloseHonorarios(const QString &impuesto, double principal, double iva,
                                                                double importe, double porcentaje)
{
    const qint64 cuota = Centimos(iva);
    if (cuota < 0)
        return std::nullopt;
    if (cuota == 0)
        return std::vector<TDetalleDesglose>{
            {impuesto, QStringLiteral("S1"), QStringLiteral("00.00"), ImporteGeneral(importe), QStringLiteral("0.00")}};
    return std::vector<TDetalleDesglose>{
        {impuesto, QStringLiteral("S1"), ImporteGeneral(porcentaje), ImporteGeneral(principal), ImporteGeneral(iva)}};
}

QString TextoHuella(const TDatosRegistro &d)
{
    if (d.movimiento == QStringLiteral("anulacion"))
        return TextoHuellaAnulacion(d.emisorNif, d.numero, d.fecha, d.anterior.huella, d.generado);
    return TextoHuellaAlta(d.emisorNif, d.numero, d.fecha, d.tipoFactura, d.cuotaTotal, d.importeTotal, d.anterior.huella,
                           d.generado);
}

namespace {

class Lineas
{
public:
    void Abre(const QString &etiqueta, const QString &atributos = {})
    {
        lineas_ << QStringLiteral("<%1%2>").arg(etiqueta, atributos);
    }
    void Cierra(const QString &etiqueta) { lineas_ << QStringLiteral("</%1>").arg(etiqueta); }
    void Elemento(const QString &etiqueta, const QString &texto)
    {
        lineas_ << QStringLiteral("<%1>%2</%1>").arg(etiqueta, EscapaXml(texto));
    }
    QByteArray Texto() const { return (lineas_.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(); }

private:
    QStringList lineas_;
};

void Encadenamiento(Lineas &l, const TRegistroAnterior &anterior)
{
    l.Abre(QStringLiteral("Encadenamiento"));
    if (anterior.Primero()) {
        l.Elemento(QStringLiteral("PrimerRegistro"), QStringLiteral("S"));
    } else {
        l.Abre(QStringLiteral("RegistroAnterior"));
        l.Elemento(QStringLiteral("IDEmisorFactura"), anterior.emisorCif.trimmed());
        l.Elemento(QStringLiteral("NumSerieFactura"), anterior.numeroFactura.trimmed());
        l.Elemento(QStringLiteral("FechaExpedicionFactura"), anterior.fechaExpedicion.trimmed());
        l.Elemento(QStringLiteral("Huella"), anterior.huella.trimmed());
        l.Cierra(QStringLiteral("RegistroAnterior"));
    }
    l.Cierra(QStringLiteral("Encadenamiento"));
}

void Sistema(Lineas &l, const TRegistroSistemaInformatico &s)
{
    l.Abre(QStringLiteral("SistemaInformatico"));
    l.Elemento(QStringLiteral("NombreRazon"), s.NombreRazon);
    l.Elemento(QStringLiteral("NIF"), s.nif);
    l.Elemento(QStringLiteral("NombreSistemaInformatico"), s.NombreSistemaInformatico);
    l.Elemento(QStringLiteral("IdSistemaInformatico"), s.IdSistemaInformatico);
    l.Elemento(QStringLiteral("Version"), s.Version);
    l.Elemento(QStringLiteral("NumeroInstalacion"), s.NumeroInstalacion);
    l.Elemento(QStringLiteral("TipoUsoPosibleSoloVerifactu"), s.TipoUsoPosibleSoloVerifactu);
    l.Elemento(QStringLiteral("TipoUsoPosibleMultiOT"), s.TipoUsoPosibleMultiOT);
    l.Elemento(QStringLiteral("IndicadorMultiplesOT"), s.IndicadorMultiplesOT);
    l.Cierra(QStringLiteral("SistemaInformatico"));
}

void Alta(Lineas &l, const TDatosRegistro &d)
{
    l.Elemento(QStringLiteral("IDVersion"), QStringLiteral("1.0"));
    l.Abre(QStringLiteral("IDFactura"));
    l.Elemento(QStringLiteral("IDEmisorFactura"), d.emisorNif);
    l.Elemento(QStringLiteral("NumSerieFactura"), d.numero);
    l.Elemento(QStringLiteral("FechaExpedicionFactura"), d.fecha);
    l.Cierra(QStringLiteral("IDFactura"));
    l.Elemento(QStringLiteral("NombreRazonEmisor"), d.emisorNombre);
    if (d.movimiento == QStringLiteral("subsanacion"))
        l.Elemento(QStringLiteral("Subsanacion"), QStringLiteral("S"));
    l.Elemento(QStringLiteral("TipoFactura"), d.tipoFactura);
    l.Elemento(QStringLiteral("DescripcionOperacion"), QStringLiteral("Servicios"));
    if (d.tipoFactura != QStringLiteral("F1")) {
        l.Elemento(QStringLiteral("FacturaSinIdentifDestinatarioArt61d"), QStringLiteral("S"));
    } else {
        l.Abre(QStringLiteral("Destinatarios"));
        l.Abre(QStringLiteral("IDDestinatario"));
        l.Elemento(QStringLiteral("NombreRazon"), d.destinatarioNombre.trimmed());
        if (d.tipoIdentificacion == 1) {
            l.Elemento(QStringLiteral("NIF"), d.destinatarioNif.trimmed());
        } else {
            l.Abre(QStringLiteral("IDOtro"));
            l.Elemento(QStringLiteral("CodigoPais"), QString::fromLatin1(CodigoPaisIdOtro));
            l.Elemento(QStringLiteral("IDType"), QStringLiteral("%1").arg(d.tipoIdentificacion, 2, 10, QLatin1Char('0')));
            l.Elemento(QStringLiteral("ID"), d.destinatarioNif.trimmed());
            l.Cierra(QStringLiteral("IDOtro"));
        }
        l.Cierra(QStringLiteral("IDDestinatario"));
        l.Cierra(QStringLiteral("Destinatarios"));
    }
    if (d.desglose) {
        l.Abre(QStringLiteral("Desglose"));
        for (const TDetalleDesglose &g : *d.desglose) {
            l.Abre(QStringLiteral("DetalleDesglose"));
            l.Elemento(QStringLiteral("Impuesto"), g.impuesto);
            l.Elemento(QStringLiteral("ClaveRegimen"), QStringLiteral("01"));
            l.Elemento(QStringLiteral("CalificacionOperacion"), g.calificacion);
            l.Elemento(QStringLiteral("TipoImpositivo"), g.tipoImpositivo);
            l.Elemento(QStringLiteral("BaseImponibleOimporteNoSujeto"), g.base);
            l.Elemento(QStringLiteral("CuotaRepercutida"), g.cuota);
            l.Cierra(QStringLiteral("DetalleDesglose"));
        }
        l.Cierra(QStringLiteral("Desglose"));
    }
    l.Elemento(QStringLiteral("CuotaTotal"), ImporteGeneral(d.cuotaTotal));
    l.Elemento(QStringLiteral("ImporteTotal"), ImporteGeneral(d.importeTotal));
}

void Anulacion(Lineas &l, const TDatosRegistro &d)
{
    l.Elemento(QStringLiteral("IDVersion"), QStringLiteral("1.0"));
    l.Abre(QStringLiteral("IDFactura"));
    l.Elemento(QStringLiteral("IDEmisorFacturaAnulada"), d.emisorNif);
    l.Elemento(QStringLiteral("NumSerieFacturaAnulada"), d.numero);
    l.Elemento(QStringLiteral("FechaExpedicionFacturaAnulada"), d.fecha);
    l.Cierra(QStringLiteral("IDFactura"));
}

} // namespace

QByteArray SobreRegistro(const TDatosRegistro &d, const TRegistroSistemaInformatico &sistema)
{
    const bool anulacion = d.movimiento == QStringLiteral("anulacion");
    const QString registro = anulacion ? QStringLiteral("RegistroAnulacion") : QStringLiteral("RegistroAlta");
    const QString informacion = QStringLiteral(" xmlns=\"%1\"").arg(QString::fromLatin1(NamespaceSuministroInformacion));
    Lineas l;
    const QByteArray texto = "<?xml version=\"1.0\"?>\n";
    l.Abre(QStringLiteral("SOAP-ENV:Envelope"),
           QStringLiteral(" xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
                          " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                          " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    l.Abre(QStringLiteral("SOAP-ENV:Body"));
    l.Abre(QStringLiteral("RegFactuSistemaFacturacion"),
           QStringLiteral(" xmlns=\"%1\"").arg(QString::fromLatin1(NamespaceSuministroLR)));
    l.Abre(QStringLiteral("Cabecera"));
    l.Abre(QStringLiteral("ObligadoEmision"), informacion);
    l.Elemento(QStringLiteral("NombreRazon"), d.emisorNombre);
    l.Elemento(QStringLiteral("NIF"), d.emisorNif);
    l.Cierra(QStringLiteral("ObligadoEmision"));
    l.Cierra(QStringLiteral("Cabecera"));
    l.Abre(QStringLiteral("RegistroFactura"));
    l.Abre(registro, informacion);
    if (anulacion)
        Anulacion(l, d);
    else
        Alta(l, d);
    Encadenamiento(l, d.anterior);
    Sistema(l, sistema);
    l.Elemento(QStringLiteral("FechaHoraHusoGenRegistro"), d.generado);
    l.Elemento(QStringLiteral("TipoHuella"), QStringLiteral("01"));
    l.Elemento(QStringLiteral("Huella"), HuellaRegistro(d));
    l.Cierra(registro);
    l.Cierra(QStringLiteral("RegistroFactura"));
    l.Cierra(QStringLiteral("RegFactuSistemaFacturacion"));
    l.Cierra(QStringLiteral("SOAP-ENV:Body"));
    l.Cierra(QStringLiteral("SOAP-ENV:Envelope"));
    return texto + l.Texto();
}

std::optional<QString> MotivoRegistroInvalido(const TDatosRegistro &d)
{
    const QString factura = QStringLiteral("La factura %1 no se puede enviar a la aeat: ").arg(d.numero);
    if (d.emisorNif.size() != 9)
        return factura + QStringLiteral("el NIF del emisor (%1) debe tener 9 caracteres").arg(d.emisorNif);
    if (d.emisorNombre.isEmpty())
        return factura + QStringLiteral("falta el nombre del emisor");
    if (d.numero.isEmpty() || d.numero.size() > 60)
        return factura + QStringLiteral("el número de factura debe tener de 1 a 60 caracteres");
    if (d.movimiento == QStringLiteral("anulacion"))
        return std::nullopt;
    if (d.tipoFactura != QStringLiteral("F1") && d.tipoFactura != QStringLiteral("F2"))
        return factura + QStringLiteral("el tipo de factura del emisor debe ser F1 o F2");
    if (!d.desglose)
        return factura + QStringLiteral("una factura con I.V.A. negativo no tiene desglose de impuestos");
    if (d.desglose->empty())
        return factura + QStringLiteral("no tiene líneas");
    for (const TDetalleDesglose &g : *d.desglose)
        if (g.impuesto != QStringLiteral("01") && g.impuesto != QStringLiteral("02") && g.impuesto != QStringLiteral("03"))
            return factura + QStringLiteral("el tipo de impuesto del emisor no está indicado (01, 02 o 03)");
    if (d.desglose->size() > 12)
        return factura + QStringLiteral("tiene más de 12 tipos de impuesto distintos");
    if (d.tipoFactura == QStringLiteral("F1")) {
        if (d.destinatarioNombre.trimmed().isEmpty())
            return factura + QStringLiteral("falta el nombre del destinatario");
        if (d.tipoIdentificacion == 1 && d.destinatarioNif.trimmed().size() != 9)
            return factura + QStringLiteral("el NIF del destinatario (%1) debe tener 9 caracteres").arg(d.destinatarioNif.trimmed());
        if (d.tipoIdentificacion < 1 || d.tipoIdentificacion > 7)
            return factura + QStringLiteral("el tipo de identificación del destinatario no es válido");
    }
    return std::nullopt;
}
