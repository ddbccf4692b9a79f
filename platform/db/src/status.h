#pragma once
// Private to the layer: every ISC status goes through Check.

#include <ibase.h>

#include <string_view>

#include <QString>
#include <QStringList>

namespace db::detail {

// Throws db::Error when the status vector holds an error; `doing` is the statement text or the step, never values.
void Check(const ISC_STATUS *status, const QString &doing);
QString EngineText(const ISC_STATUS *status);

} // namespace db::detail
