#pragma once
// The certificate layer's exception, apart from the store so that its OpenSSL work can throw it too.

#include "sys/error.h"

namespace certs {

// The one exception of the certificate layer; its text is Spanish, ready for the user. It never
// holds a password.
class Error : public platform::Error
{
public:
    explicit Error(const QString &text) : platform::Error(text) {}
};

} // namespace certs
