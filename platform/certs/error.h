#pragma once
// The certificate layer's exception, apart from the store so that its OpenSSL work can throw it too.

#include <stdexcept>

#include <QString>

namespace certs {

// The one exception of the certificate layer; its text is Spanish, ready for the user. It never
// holds a password.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &Text() const { return text_; }

private:
    QString text_;
};

} // namespace certs
