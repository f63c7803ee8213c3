/*
 * Builds the exception's message from the item, the call's name and the errno value, reading the
 * code through the standard generic error category.
 */
#include "browser/PlatformError.h"

#include <system_error>

namespace vy {

namespace {
std::string Compose(const QString& item, const QString& reason, const QString& functionName, int code)
{
    return QStringLiteral("Could not read \"%1\": %2 (%3, error %4)")
        .arg(item, reason, functionName)
        .arg(code)
        .toStdString();
}

QString ErrnoText(int code)
{
    // A zero code gets fixed wording instead of the category's text.
    if (code == 0)
        return QStringLiteral("unknown error");
    return QString::fromStdString(std::generic_category().message(code));
}
} // namespace

PlatformError::PlatformError(const QString& functionName, int errnoCode, const QString& item)
    : std::runtime_error(Compose(item, ErrnoText(errnoCode), functionName, errnoCode))
    , mErrorCode(errnoCode)
{ }

} // namespace vy
