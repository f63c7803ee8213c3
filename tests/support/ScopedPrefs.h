#pragma once

#include "persistence/PersistenceTestSeams.h"
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QString>

namespace vy::test {

// The program's preferences while it lives: empty stores, as at program
// start, and their file in the given folder, which stands for the user's
// configuration folder (XDG_CONFIG_HOME). At its end the stores are dropped
// again and the configuration folder is the one before.
class ScopedPrefs
{
public:
    explicit ScopedPrefs(const QString& configFolder)
        : mConfig("XDG_CONFIG_HOME", QFile::encodeName(configFolder))
    {
        PersistenceTestSeams::DropPreferences();
    }
    ~ScopedPrefs() { PersistenceTestSeams::DropPreferences(); }
    ScopedPrefs(const ScopedPrefs&) = delete;
    ScopedPrefs& operator=(const ScopedPrefs&) = delete;

private:
    ScopedEnv mConfig;
};

} // namespace vy::test
