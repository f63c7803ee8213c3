#pragma once

#include <QString>
#include <QStringList>

namespace vy {

// The standard folders that the file browser offers, as absolute paths. Each
// is empty when the system has no such folder; whether it exists is for the
// caller to find out.
class StandardFolders
{
public:
    static QString Documents();
    // The folder the user shares with others (the XDG public share folder).
    static QString SharedDocuments();
    // The first of the user's bookmarked folders (GTK bookmarks) that exists.
    static QString Favorites();
    static QString Desktop();

    // The local folders listed in a GTK bookmarks text, in order: one
    // "file://" URL per line, optionally followed by a label.
    static QStringList BookmarkedFolders(const QByteArray& bookmarksText);
    // Where the GTK bookmarks file is looked for, first choice first.
    static QStringList BookmarkFiles();
};

} // namespace vy
