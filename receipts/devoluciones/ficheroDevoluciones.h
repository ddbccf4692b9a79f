#pragma once
// The bank's return file (a SEPA payment status report) as the returns window reads it: the
// end-to-end identifiers of the returned debits, which are the receipts' references. Values in,
// values out: no database here, so that the reader can be fuzzed on its own.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of every OrgnlEndToEndId element (in any namespace) of a rejected debit, trimmed, in
// document order: a transaction's own status (TxSts), else its block's (PmtInfSts), else the
// report's (GrpSts) decides, and one reported accepted or pending is no return. Nothing when the
// text is not well-formed XML or holds no such element at all: such a file is not a return file,
// and nothing of it may be applied.
std::optional<QStringList> LeeReferenciasDevolucion(const QByteArray &contenido);

// The same for a file; nothing as well when it cannot be read.
std::optional<QStringList> LeeFicheroDevoluciones(const QString &fichero);
