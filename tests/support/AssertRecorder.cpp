#include "tests/support/AssertRecorder.h"

#include "platform/AssertReporter.h"

namespace vy::test {

AssertRecorder::AssertRecorder()
{
    SetAssertHandler([this](const QString& message) { mMessages.append(message); });
}

AssertRecorder::~AssertRecorder()
{
    SetAssertHandler({});
}

} // namespace vy::test
