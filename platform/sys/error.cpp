#include "sys/error.h"

namespace platform {

namespace {
// what() keeps both parts, in UTF-8: a log line needs the detail as much as the text.
std::string Joined(const QString &text, const QString &detail)
{
    return (detail.isEmpty() ? text : text + QStringLiteral(" [") + detail + QStringLiteral("]")).toStdString();
}
} // namespace

Error::Error(QString text, QString detail)
    : std::runtime_error(Joined(text, detail)), text_(std::move(text)), detail_(std::move(detail))
{
}

Error::Error(MisuseMark, QString text, QString detail) : Error(std::move(text), std::move(detail)) { misuse_ = true; }

Error::~Error() = default;

} // namespace platform
