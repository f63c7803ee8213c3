/*
 * Returns a fixed version text, with surrounding whitespace trimmed off.
 */
#include "app/Version.h"

namespace vy {

QString GetVersionString()
{
    return QStringLiteral("2.9.1").trimmed();
}

} // namespace vy
