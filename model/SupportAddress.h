#pragma once

#include <QString>

namespace vy {

// The one address users write to for help; the assertion box, the error
// report and the Help menu all name it.
inline QString SupportAddress()
{
    return QStringLiteral("support@voyent.example");
}

} // namespace vy
