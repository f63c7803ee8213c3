/*
 * Routes user messages to one installed handler, kept in a function-local static, or else to the
 * Qt warning log.
 */
#include "platform/UserMessage.h"

#include <QDebug>

namespace vy {

namespace {
UserMessageHandler& Handler()
{
    static UserMessageHandler handler;
    return handler;
}
} // namespace

void SetUserMessageHandler(UserMessageHandler handler)
{
    Handler() = std::move(handler);
}

void ShowUserMessage(const QString& text)
{
    if (Handler())
        Handler()(text);
    else
        qWarning().noquote() << text;
}

} // namespace vy
