#pragma once
// The quarterly withholding return (form 111) of one owner and quarter: values in, the file's one
// line of 1346 bytes out.

#include <QByteArray>
#include <QString>

// A recorded quarter (PROPIETARIO_IRPF) with its owner.
struct TTrimestreIrpf
{
    QString ejercicio, trimestre;
    QString tipodeclaracion;       // "I", "G" or "N"
    int perceptores = 0;
    double totalbase = 0, totalirpf = 0;
    QString banco, sucursal, dc, cuenta;
    QString nif, apeynom;          // the owner
};

// The account field (24): for a payment booked to the tax current account ("G") the stored account
// as an IBAN ("ES", its check digits, bank, branch, control digits, number); blanks otherwise, so a
// plain payment ("I"), which names no account, never carries one made of empty parts.
QByteArray CuentaModelo111(const TTrimestreIrpf &trimestre);

// Throws std::invalid_argument when an amount or count does not fit its field.
QByteArray Fichero111(const TTrimestreIrpf &trimestre, const QString &nifDesarrollador);
