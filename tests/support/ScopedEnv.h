#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vy::test {

// Sets an environment variable while it lives and puts back what was there
// when it goes, a failed assertion included: the old value, or no variable
// at all when there was none (an empty one is not the same to Qt).
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : mName(name)
        , mWasSet(qEnvironmentVariableIsSet(name))
        , mOld(qgetenv(name))
    {
        qputenv(mName.constData(), value);
    }
    ~ScopedEnv()
    {
        if (mWasSet)
            qputenv(mName.constData(), mOld);
        else
            qunsetenv(mName.constData());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const QByteArray mName;
    const bool mWasSet;
    const QByteArray mOld;
};

} // namespace vy::test
