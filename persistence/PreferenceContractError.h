#pragma once

#include <QString>
#include <stdexcept>

namespace vy {

// A broken contract of the preferences store (an empty key, a missing date, a
// value that does not read back). Its message starts "A precondition was
// violated; " or "A postcondition was violated; ". Nothing catches it by type:
// it reaches the application's handling of unexpected errors.
class PreferenceContractError : public std::runtime_error
{
public:
    explicit PreferenceContractError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

} // namespace vy
