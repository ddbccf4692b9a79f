#pragma once
// The texts a VeriFactu record is made of: amounts and dates as the tax agency reads them, the
// fingerprint text of a registration or an annulment and its SHA-256, and the QR text.

#include <QDate>
#include <QDateTime>
#include <QString>

// The SHA-256 of the text's UTF-8 bytes as 64 upper-case hexadecimal digits.
QString CalcularHuella(const QString &texto);

// An amount with exactly two decimals and "." (121 -> "121.00"): the QR text's form.
QString ImporteXml(double importe);
// An amount rounded to four decimals in its shortest form, "." as the mark (121.00 -> "121",
// 21.50 -> "21.5", 0 -> "0"): the form of every other amount of a record and its fingerprint.
QString ImporteGeneral(double importe);
// A date text with "/" made "-"; one already written with "-" comes back unchanged.
QString FechaXml(const QString &fecha);
// An issue date as dd-mm-yyyy.
QString FechaRegistro(const QDate &fecha);
// The generation time in local time with its offset, no fraction: 2025-10-01T09:15:00+02:00.
QString FechaHoraRegistro(const QDateTime &momento);

// The previous record of a chain, as the lookup procedures give it; an empty huella: none yet.
struct TRegistroAnterior
{
    QString huella;
    QString emisorCif;
    QString fechaExpedicion;
    QString numeroFactura;
    bool Primero() const { return huella.trimmed().isEmpty(); }
};

// "IDEmisorFactura=...&NumSerieFactura=...&FechaExpedicionFactura=...&TipoFactura=...&CuotaTotal=...
// &ImporteTotal=...&Huella=...&FechaHoraHusoGenRegistro=...", amounts in the general form.
QString TextoHuellaAlta(const QString &emisor, const QString &numero, const QString &fecha, const QString &tipoFactura,
                        double cuotaTotal, double importeTotal, const QString &huellaAnterior, const QString &generado);
QString TextoHuellaAnulacion(const QString &emisor, const QString &numero, const QString &fecha,
                             const QString &huellaAnterior, const QString &generado);

// base?nif=...&numserie=...&fecha=...&importe=... with every value percent-encoded, so that a number
// holding "&", "+" or a blank still reads back as itself.
QString TextoQr(const QString &base, const QString &nif, const QString &numero, const QString &fecha, double importe);
