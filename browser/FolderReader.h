#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace vy {

// The browser's file-system calls. Paths keep names that are not UTF-8 byte
// for byte (NativePath), so such items are listed and reached like any other.
class FolderReader
{
public:
    // One item of a folder as it was when the folder was read.
    struct Item
    {
        QString mPath;
        QString mName; // the last part of mPath
        bool mFolder = false; // a folder, or a link to one
        bool mLink = false;
        bool mExists = false; // false for a link that leads nowhere (or that may not be looked at)
        QDateTime mModified; // invalid when !mExists
    };

    // The items of a folder in the order the file system gives them, "." and
    // ".." left out; broken links are among them. Throws PlatformError when
    // the folder cannot be opened or read through.
    static QList<Item> ReadItems(const QString& folder);
};

} // namespace vy
