/*
 * Holds one reporter for the whole program and turns the exceptions of guarded work into a plain
 * true or false.
 */
#include "ui/errors.h"

#include <stdexcept>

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

void ReportError(const std::exception &error)
{
    if (Reporter())
        Reporter()(error);
    else
        qWarning().noquote() << error.what();
}

bool Guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::Abort &) {
    } catch (const std::exception &e) {
        ReportError(e);
    } catch (...) {
        ReportError(std::runtime_error("unexpected failure"));
    }
    // An abort ends here too, so false does not by itself mean that something was reported.
    return false;
}

} // namespace ui
