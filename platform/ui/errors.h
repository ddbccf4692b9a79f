#pragma once
// Where the controls send a database failure that arises inside a Qt slot (an exception must not
// cross the event loop). The program points it at its message box; by default it goes to the log.

#include <functional>

#include "db/error.h"

namespace ui {

using ErrorReporter = std::function<void(const db::Error &)>;
void SetErrorReporter(ErrorReporter reporter);
void ReportError(const db::Error &error);

// Runs `work`, sending a db::Error to the reporter and swallowing db::Abort. True when it ran through.
bool Guarded(const std::function<void()> &work);

} // namespace ui
