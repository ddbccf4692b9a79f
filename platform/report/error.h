#pragma once
// The one exception of the report layer; its text is Spanish, ready for the user.

#include <stdexcept>

#include <QString>

namespace report {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &Text() const { return text_; }

private:
    QString text_;
};

} // namespace report
