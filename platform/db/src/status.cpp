#include "status.h"

#include "db/error.h"

namespace db {

Error::Error(int sqlCode, long engineCode, QString engineMessage, QString doing)
    : std::runtime_error((engineMessage + (doing.isEmpty() ? QString() : QStringLiteral(" [") + doing + QStringLiteral("]")))
                             .toStdString()),
      sqlCode_(sqlCode), engineCode_(engineCode), engineMessage_(std::move(engineMessage)), doing_(std::move(doing))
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

namespace detail {

QString EngineText(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

void Check(const ISC_STATUS *status, const QString &doing)
{
    if (status[0] == 1 && status[1] != 0)
        throw Error(int(isc_sqlcode(status)), long(status[1]), EngineText(status), doing);
}

} // namespace detail
} // namespace db
