#pragma once
// The yearly summary of withholdings (form 190) of one owner: values in, the file's records of 500
// bytes, each ending in CR LF, out.

#include <vector>

#include <QByteArray>
#include <QString>

// One supplier's year: its rows of PROPIETARIO_PERCEPTORES summed.
struct TPerceptor190
{
    QString cif, nombrefiscal, provincia;
    double totalbase = 0, totalirpf = 0;
};

struct TDeclarante190
{
    QString ejercicio, nif, apeynom;    // the owner
    QString telefono, nombre;           // the company, the contact of the return
};

// The declarant record and one recipient record per supplier. The declarant's count and totals are
// those of the recipients written, so the two parts of the file always agree. Throws
// std::invalid_argument when an amount or count does not fit its field.
QByteArray Fichero190(const TDeclarante190 &declarante, const std::vector<TPerceptor190> &perceptores);
