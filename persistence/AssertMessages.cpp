/*
 * Composes the two internal-error texts and reports a failed check through ReportAssertion.
 */
#include "persistence/AssertMessages.h"

#include "platform/AssertReporter.h"

namespace vy::AssertMessages {

QString SupportAddress()
{
    return QStringLiteral("support@voyent.example");
}

QString InternalError(const QString& code)
{
    // The code follows a carriage return (QChar 13) here, while FailedAssertion puts it after a
    // line feed (QChar 10).
    return QStringLiteral("Internal Error: Please report the circumstances that led to the error along with the "
                          "code below.")
        + QChar(13) + code;
}

QString FailedAssertion(const QString& code)
{
    return QStringLiteral("Internal Error: Please send an email to ") + SupportAddress()
        + QStringLiteral(" describing what happened.  Please also include the following code: Failed Assertion: ")
        + QChar(10) + code;
}

bool AssertWithResult(bool condition, const QString& code)
{
    // Reports only on failure and hands the condition back unchanged, so a caller can test and
    // report in one expression.
    if (!condition)
        ReportAssertion(FailedAssertion(code));
    return condition;
}

} // namespace vy::AssertMessages
