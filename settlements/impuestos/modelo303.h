#pragma once
// The quarterly VAT return (form 303) of one owner, quarter and invoice series: values in, the
// file's one line of 3767 bytes out.

#include <QByteArray>
#include <QString>

// A computed return (MODELO300) with the choices of the dialog.
struct TDeclaracion303
{
    QString ejercicio, periodo;     // "1T" to "4T"
    char tipoResultado = 'I';       // C, D, G, I, N or V
    QString nif, apellidos, nombre;
    double baseDevengado = 0, ivaDevengado = 0, baseDeducible = 0, ivaDeducible = 0;
    // The absolute value of the amount to compensate from earlier periods.
    double compensar = 0;
    // The refund account: the six boxes joined, and the bank's BIC and name (COMUN_BANCOS); written
    // when the shown result is negative and the bank box is not blank.
    QString banco, cuenta, bic, nombreBanco;
};

// IVA_DEVENGADO - IVA_DEDUCIBLE, in ten-thousandths.
qint64 Resultado303(const TDeclaracion303 &d);
// The result the dialog shows: Resultado less the amount to compensate, in ten-thousandths.
qint64 ResultadoMostrado303(const TDeclaracion303 &d);
// A result field: the magnitude of Resultado in cents, "N" and 16 digits when it is negative,
// 17 digits otherwise. The sign and the magnitude both come from the figures the file carries.
QByteArray CampoResultado303(const TDeclaracion303 &d);

// Throws std::invalid_argument when an amount does not fit its field.
QByteArray Fichero303(const TDeclaracion303 &d, const QString &nifDesarrollador);
