#include "status.h"

#include "db/error.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

Error::Error(int sqlCode, long engineCode, QString engineMessage, QString doing)
    : platform::Error(std::move(engineMessage), std::move(doing)), sqlCode_(sqlCode), engineCode_(engineCode)
{
}

Error::Error(MisuseMark mark, QString text, QString doing)
    : platform::Error(mark, std::move(text), std::move(doing)), sqlCode_(0), engineCode_(0)
{
}

bool Error::IsForeignKeyViolation() const
{
    return engineCode_ == isc_foreign_key || sqlCode_ == -530;
}

bool Error::IsUniqueViolation() const
{
    return engineCode_ == isc_unique_key_violation || engineCode_ == isc_no_dup || sqlCode_ == -803;
}

bool Error::IsLockConflict() const
{
    return engineCode_ == isc_deadlock || engineCode_ == isc_lock_conflict || engineCode_ == isc_update_conflict
        || sqlCode_ == -913;
}

bool Error::IsCheckViolation() const
{
    return engineCode_ == isc_check_constraint || engineCode_ == isc_not_valid || sqlCode_ == -297 || sqlCode_ == -625;
}

bool Error::IsUserException() const { return engineCode_ == isc_except; }

QString Error::ExceptionText() const
{
    if (!IsUserException())
        return {};
    // The engine's lines: "exception N", the exception's name, its text, then "At trigger ..." or
    // "At procedure ..." for each place it passed through.
    QStringList lines = Text().split(QStringLiteral("; "));
    if (!lines.isEmpty() && lines.front().startsWith(QLatin1String("exception ")))
        lines.removeFirst();
    static const QRegularExpression name(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (!lines.isEmpty() && name.match(lines.front()).hasMatch())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().startsWith(QLatin1String("At ")))
        lines.removeLast();
    return lines.join(QStringLiteral("; ")).trimmed();
}

namespace {
// Not an engine code: the layer's own mark for a write that touched no row.
constexpr long kRecordChanged = -1;
} // namespace

Error Error::RecordChanged(QString doing)
{
    return Error(0, kRecordChanged, QStringLiteral("The row to write was not found"), std::move(doing));
}

bool Error::IsRecordChanged() const { return sqlCode_ == 0 && engineCode_ == kRecordChanged; }

namespace detail {

QString EngineText(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromUtf8(buffer);
    // One line per status entry; joined so that a message box that drops line breaks keeps the words apart.
    return lines.join(QStringLiteral("; "));
}

void Check(const ISC_STATUS *status, const QString &doing)
{
    if (status[0] == 1 && status[1] != 0)
        throw Error(int(isc_sqlcode(status)), long(status[1]), EngineText(status), doing);
}

} // namespace detail
} // namespace db
