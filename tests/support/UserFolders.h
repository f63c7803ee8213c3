#pragma once

#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace vy::test {

// Puts the user's standard folders into a folder of the test while it lives,
// as the desktop does: the home folder (Documents, Videos, ... inside it)
// and the configuration folder whose user-dirs file can name the videos
// folder elsewhere. Whatever the program looks up through QStandardPaths
// then lands there.
class UserFolders
{
public:
    explicit UserFolders(const QString& home, const QString& videos = QString())
        : mHome("HOME", QFile::encodeName(home))
        , mConfig("XDG_CONFIG_HOME", QFile::encodeName(QDir(home).filePath(QStringLiteral(".config"))))
    {
        if (videos.isEmpty())
            return;
        QDir(home).mkpath(QStringLiteral(".config"));
        QFile dirs(QDir(home).filePath(QStringLiteral(".config/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_VIDEOS_DIR=\"" + QFile::encodeName(videos) + "\"\n");
    }

private:
    ScopedEnv mHome;
    ScopedEnv mConfig;
};

} // namespace vy::test
