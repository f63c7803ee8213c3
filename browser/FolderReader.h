#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

namespace vy {

// The browser's file-system calls.
class FolderReader
{
public:
    // The items of a folder in the order the file system gives them, "." and
    // ".." left out; broken links are among them. Throws PlatformError when
    // the folder cannot be opened or read through.
    static QList<QFileInfo> ReadItems(const QString& folder);
};

} // namespace vy
