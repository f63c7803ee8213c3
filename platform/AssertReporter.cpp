/*
 * Sends failed-check messages to one process-wide handler, kept in a function-local static. When
 * the handler is empty, the message goes to the Qt warning log instead.
 */
#include "platform/AssertReporter.h"

#include <QDebug>

namespace vy {

namespace {
AssertHandler& Handler()
{
    static AssertHandler handler;
    return handler;
}
} // namespace

void SetAssertHandler(AssertHandler handler)
{
    Handler() = std::move(handler);
}

void ReportAssertion(const QString& message)
{
    if (Handler())
        Handler()(message);
    else
        qWarning().noquote() << message;
}

} // namespace vy
