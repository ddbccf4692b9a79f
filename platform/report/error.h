#pragma once
// The one exception of the report layer; its text is Spanish, ready for the user.

#include "sys/error.h"

namespace report {

class Error : public platform::Error
{
public:
    explicit Error(const QString &text) : platform::Error(text) {}
};

} // namespace report
