#pragma once

#include <QFileDevice>
#include <QString>
#include <stdexcept>

namespace vy {

// A file-system call that failed: the call's name, its error code and a
// readable message naming the item. The code is an errno value, or a
// QFileDevice::FileError for calls made through Qt's file classes.
class PlatformError : public std::runtime_error
{
public:
    // From the errno value that the named call left (0 reads as "unknown error").
    PlatformError(const QString& functionName, int errnoCode, const QString& item);
    // From a Qt file device's error and its text.
    PlatformError(
        const QString& functionName, QFileDevice::FileError error, const QString& errorText, const QString& item);

    QString FunctionName() const { return mFunctionName; }
    // The errno value, or the QFileDevice::FileError, as given.
    int ErrorCode() const { return mErrorCode; }
    bool IsFileDeviceError() const { return mFileDeviceError; }
    // "Could not read "<item>": Permission denied (opendir, error 13)".
    QString Message() const { return QString::fromUtf8(what()); }

private:
    QString mFunctionName;
    int mErrorCode = 0;
    bool mFileDeviceError = false;
};

} // namespace vy
