#pragma once
// Where a failure that arises inside a Qt slot goes: an exception must not cross the event loop. The
// program points the reporter at its message box; without one the text goes to the log.

#include <exception>
#include <functional>

namespace ui {

using ErrorReporter = std::function<void(const std::exception &)>;
void SetErrorReporter(ErrorReporter reporter);
void ReportError(const std::exception &error);

// Runs `work`: db::Abort is swallowed (the operation was stopped on purpose), any other exception
// goes to the reporter. True when it ran through.
bool Guarded(const std::function<void()> &work);

} // namespace ui
