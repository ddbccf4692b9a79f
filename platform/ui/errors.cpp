#include "ui/errors.h"

#include <QDebug>

#include "db/error.h"

namespace ui {

namespace {
ErrorReporter &Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

void SetErrorReporter(ErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportError(const db::Error &error)
{
    if (Reporter())
        Reporter()(error);
    else
        qWarning().noquote() << error.Message() << error.Doing();
}

bool Guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        ReportError(e);
    }
    return false;
}

} // namespace ui
