/*
 * Answers the standard folders from Qt's writable locations. The favorites folder comes from the
 * GTK bookmarks files, tried in order of preference: each file is parsed into local folder paths,
 * and the first path that exists as a folder is returned. Only that existence test touches the
 * disk.
 */
#include "browser/StandardFolders.h"

#include "persistence/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace vy {

namespace {
// Bookmarks files are a few lines; anything far larger is not one.
constexpr qint64 kMaxBookmarksBytes = 1 << 20;
} // namespace

QString StandardFolders::Documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString StandardFolders::SharedDocuments()
{
    return QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
}

QString StandardFolders::Desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString StandardFolders::Favorites()
{
    for (const QString& file : BookmarkFiles()) {
        // An unreadable or oversized bookmarks file is as good as none.
        QByteArray text;
        if (RegularFile::Read(file, kMaxBookmarksBytes, text) != RegularFile::Status::Ok)
            continue;
        for (const QString& folder : BookmarkedFolders(text))
            if (QFileInfo(folder).isDir())
                return folder;
    }
    return {};
}

QStringList StandardFolders::BookmarkedFolders(const QByteArray& bookmarksText)
{
    QStringList folders;
    for (const QByteArray& rawLine : bookmarksText.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const int space = line.indexOf(' ');
        const QUrl url = QUrl::fromEncoded(space < 0 ? line : line.left(space), QUrl::StrictMode);
        // Only valid file URLs give a folder, so blank lines and other schemes are dropped.
        if (url.isValid() && url.isLocalFile()) {
            const QString path = QDir::cleanPath(url.toLocalFile());
            if (QDir::isAbsolutePath(path))
                folders << path;
        }
    }
    return folders;
}

QStringList StandardFolders::BookmarkFiles()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The GTK 3 file under the config folder is tried before the older file in the home folder.
    return { config + QStringLiteral("/gtk-3.0/bookmarks"), QDir::homePath() + QStringLiteral("/.gtk-bookmarks") };
}

} // namespace vy
