#pragma once
// The VeriFactu records as SOAP envelopes, built from plain values: the registration (first or a
// correction) and the annulment of an invoice, with the checks that keep a record the service's
// schema would refuse from being sent.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/base/instalacion.h"
#include "invoicing/comun/desgloseIva.h"
#include "invoicing/verifactu/huella.h"

inline constexpr char NamespaceSuministroLR[] =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/SuministroLR.xsd";
inline constexpr char NamespaceSuministroInformacion[] =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/"
    "SuministroInformacion.xsd";
// Recipients identified otherwise than by a Spanish NIF: the register holds a country only as a
// free-text name, so every such recipient is sent with this code.
inline constexpr char CodigoPaisIdOtro[] = "ES";

// One DetalleDesglose, its texts as written.
struct TDetalleDesglose
{
    QString impuesto;            // "01", "02", "03"
    QString calificacion;        // "S1" taxed; empty for exempt lines
    QString operacionExenta;     // the cause of exemption of exempt lines ("E1"), which carry no rate nor quota
    QString tipoImpositivo;
    QString base;
    QString cuota;
};

// The breakdown of a receipt by the rule of its lines: one detail per taxed rate, then one for the
// exempt lines with their summed base; it adds up to the receipt's total, credit notes included.
std::vector<TDetalleDesglose> DesgloseRecibo(const QString &impuesto, const TDesgloseIva &desglose);
// The breakdown of a fee invoice by its VAT: taxed at its rate whenever it bears VAT, a negative one
// (a fee returned) included, so that it too adds up to the invoice's total.
std::vector<TDetalleDesglose> DesgloseHonorarios(const QString &impuesto, double principal, double iva, double importe,
                                                 double porcentaje);

// Everything one record says, as the builders of receipts and fee invoices gather it.
struct TDatosRegistro
{
    QString movimiento;          // "alta", "subsanacion" or "anulacion"
    QString emisorNif;
    QString emisorNombre;
    QString numero;              // NumSerieFactura
    QString fecha;               // issue date dd-mm-yyyy
    QString tipoFactura;         // "F1", "F2"
    int tipoIdentificacion = 1;  // the recipient's; 1 a Spanish NIF
    QString destinatarioNombre;
    QString destinatarioNif;
    std::vector<TDetalleDesglose> desglose;
    double cuotaTotal = 0;
    double importeTotal = 0;
    TRegistroAnterior anterior;
    QString generado;            // FechaHoraRegistro of the moment the record is built
};

// The fingerprint text of the record and its fingerprint.
QString TextoHuella(const TDatosRegistro &datos);
inline QString HuellaRegistro(const TDatosRegistro &datos) { return CalcularHuella(TextoHuella(datos)); }

// The whole envelope, one element per line, texts escaped.
QByteArray SobreRegistro(const TDatosRegistro &datos, const TRegistroSistemaInformatico &sistema);

// Why the service's schema would refuse the record, in Spanish; nothing when it would not. Checked
// before anything is sent, so that a refusal costs no submission and leaves no state.
std::optional<QString> MotivoRegistroInvalido(const TDatosRegistro &datos);
