/*
 * Each recorder installs a handler in its constructor that appends every reported text to its own
 * list. Its destructor installs an empty handler, not any earlier one.
 */
#include "tests/support/AssertRecorder.h"

#include "platform/AssertReporter.h"
#include "platform/UserMessage.h"

namespace vy::test {

AssertRecorder::AssertRecorder()
{
    SetAssertHandler([this](const QString& message) { mMessages.append(message); });
}

AssertRecorder::~AssertRecorder()
{
    SetAssertHandler({});
}

MessageRecorder::MessageRecorder()
{
    SetUserMessageHandler([this](const QString& text) { mMessages.append(text); });
}

MessageRecorder::~MessageRecorder()
{
    SetUserMessageHandler({});
}

} // namespace vy::test
