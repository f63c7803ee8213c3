#include "browser/FolderReader.h"

#include "browser/PlatformError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>

namespace vy {

QList<QFileInfo> FolderReader::ReadItems(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        throw PlatformError(QStringLiteral("opendir"), errno, folder);
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    QList<QFileInfo> items;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        items.append(QFileInfo(prefix + QFile::decodeName(name)));
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        throw PlatformError(QStringLiteral("readdir"), readError, folder);
    return items;
}

} // namespace vy
