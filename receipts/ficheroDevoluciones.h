#pragma once
// The bank's return file (a SEPA payment status report) as the returns window reads it: the
// end-to-end identifiers of the returned debits, which are the receipts' references. Values in,
// values out: no database here, so that the reader can be fuzzed on its own.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of every OrgnlEndToEndId element (in any namespace), trimmed, in document order.
// Nothing when the text is not well-formed XML or holds no such element: such a file is not a
// return file, and nothing of it may be applied.
std::optional<QStringList> LeeReferenciasDevolucion(const QByteArray &contenido);

// The same for a file; nothing as well when it cannot be read.
std::optional<QStringList> LeeFicheroDevoluciones(const QString &fichero);
