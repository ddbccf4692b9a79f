#pragma once
// A month's receipts: the batch row, one receipt per let unit of the chosen buildings (written a
// range of units at a time by ALQ_VOLUNTA_TRAMO), the readings unhooked and the batch's totals,
// written as one unit of work.

#include <functional>
#include <vector>

#include <QDate>
#include <QString>

namespace db { class Database; class Error; class Transaction; }

// The batch to create: its code (from ALQ_CODREMESAS), text and dates.
struct TNuevaRemesa
{
    int codremesas = 0;
    QString texto;
    QDate emision;
    QDate cargo;
};

// Which units get a receipt: those of these buildings, and of this payment method (0 = every unit
// that has one).
struct TCriteriosRemesa
{
    std::vector<int> fincas;
    int formaPago = 0;
};

// "Procesados: n de m", as the waiting window shows it.
QString TextoProgreso(int hechos, int total);
// The quarter of a month: 1 for 1-3, 2 for 4-6, 3 for 7-9, 4 for any other value.
int TrimestreDeMes(int mes);
// The unit's address in one line: each part trimmed, joined by single blanks (an empty part still
// leaves its blank).
QString TextoInmueble(const QString &sigla, const QString &dir, const QString &num, const QString &piso,
                      const QString &letra);

// Inserts the batch and generates its receipts under a savepoint, then commits retaining once.
// Returns the number of receipts: with none to make, the batch is kept empty. Any failure, and a
// process that dies before the end, leaves none of it: the savepoint is rolled back and the error
// goes on to the caller. `progreso` runs after each range of receipts (at most 20; one receipt each
// in a batch of up to 20) with the count so far and the total; it may throw to stop the batch,
// which is then undone.
int GeneraRemesa(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
                 const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso = {});
// The same batch written receipt by receipt, a range of one unit at a time; `progreso` runs after
// each receipt. Writing by ranges must write exactly what this writes.
int GeneraRemesaReciboARecibo(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
                              const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso = {});

// The message for a generation that failed: another workstation holding (or creating) the same
// invoice counters, units or readings is told as such; any other error with the engine's text.
QString MensajeErrorRemesa(const db::Error &error);
