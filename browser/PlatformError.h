#pragma once

#include <QString>
#include <stdexcept>

namespace vy {

// A file-system call that failed: its error code and, as what(), a readable
// message naming the item and the call, such as
// "Could not read "<item>": Permission denied (opendir, error 13)".
class PlatformError : public std::runtime_error
{
public:
    // From the errno value that the named call left (0 reads as "unknown error").
    PlatformError(const QString& functionName, int errnoCode, const QString& item);

    // The errno value, as given.
    int ErrorCode() const { return mErrorCode; }

private:
    int mErrorCode = 0;
};

} // namespace vy
