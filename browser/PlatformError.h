#pragma once

#include <QString>
#include <stdexcept>

namespace vy {

// A file-system call that failed: the call's name, its error code and a
// readable message naming the item. The code is an errno value.
class PlatformError : public std::runtime_error
{
public:
    // From the errno value that the named call left (0 reads as "unknown error").
    PlatformError(const QString& functionName, int errnoCode, const QString& item);

    QString FunctionName() const { return mFunctionName; }
    // The errno value, as given.
    int ErrorCode() const { return mErrorCode; }
    // "Could not read "<item>": Permission denied (opendir, error 13)".
    QString Message() const { return QString::fromUtf8(what()); }

private:
    QString mFunctionName;
    int mErrorCode = 0;
};

} // namespace vy
