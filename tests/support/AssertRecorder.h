#pragma once

#include <QStringList>

namespace vy::test {

// Records the internal-error messages that would have been shown while it
// lives, so a test can assert them; restores the default reporter after.
class AssertRecorder
{
public:
    AssertRecorder();
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    const QStringList& Messages() const { return mMessages; }
    bool Any() const { return !mMessages.isEmpty(); }
    void Clear() { mMessages.clear(); }

private:
    QStringList mMessages;
};

// Records the plain message boxes that would have been shown while it lives.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const QStringList& Messages() const { return mMessages; }
    bool Any() const { return !mMessages.isEmpty(); }
    void Clear() { mMessages.clear(); }

private:
    QStringList mMessages;
};

} // namespace vy::test
