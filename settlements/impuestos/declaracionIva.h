#pragma once
// The VAT return of an owner, a quarter and an invoice series: the dialog's checks, the figures
// computed by the database (CALCULA300, one MODELO300 row a calculation) and the file
// "modelo303.txt", which replaces the one before only once it is whole and its result accepted.

#include <optional>

#include <QDate>
#include <QString>

#include "settlements/impuestos/modelo303.h"
#include "settlements/impuestos/trimestres.h"

namespace db {
class Database;
class Transaction;
}

struct TPeticion303
{
    int codPropietario = 0;         // 0: none chosen
    QString ejercicio, periodo;
    int codSerie = 0;               // 0: none chosen
    char tipoResultado = 'I';
    double compensar = 0;           // as typed; its absolute value counts
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;
};

// Owner, series and, for the two current-account kinds, a 24-character account.
std::optional<TAvisoTrimestre> CompruebaPeticion303(const TPeticion303 &peticion);

// Runs CALCULA300 (committed) and reads its row: the figures, the declarant, the choices of the
// dialog and, for the refund block, the bank's BIC and name by the bank box.
TDeclaracion303 Calcula303(db::Database &datos, db::Transaction &transaccion, const TPeticion303 &peticion,
                           const QDate &hoy);

// A negative shown result of this calculation asks for compensation or a refund.
std::optional<TAvisoTrimestre> CompruebaResultado303(const TDeclaracion303 &declaracion);

// Writes "modelo303.txt"; its path. Throws as the other tax files.
QString EscribeFichero300(const TDeclaracion303 &declaracion);
