/*
 * Lists one folder through the POSIX directory calls so names that are not UTF-8 are kept: each
 * entry's raw bytes give a decoded name and a path, and are looked up twice in the open folder.
 */
#include "browser/FolderReader.h"

#include "browser/PlatformError.h"
#include "platform/NativePath.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vy {

QList<FolderReader::Item> FolderReader::ReadItems(const QString& folder)
{
    DIR* dir = ::opendir(NativePath::Encode(folder).constData());
    if (!dir)
        throw PlatformError(QStringLiteral("opendir"), errno, folder);
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    QList<Item> items;
    for (;;) {
        // readdir answers null at the end and on an error alike; errno, cleared before each call
        // and saved before closedir, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        Item item;
        item.mName = NativePath::Decode(name);
        item.mPath = prefix + item.mName;
        // Looked up by its bytes within the folder read, as Qt would miss a name that is not UTF-8.
        struct stat info;
        item.mLink
            = ::fstatat(::dirfd(dir), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        // Following the link here leaves a broken link listed with mExists false.
        if (::fstatat(::dirfd(dir), name.constData(), &info, 0) == 0) {
            item.mExists = true;
            item.mFolder = S_ISDIR(info.st_mode);
            item.mModified
                = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
        }
        items.append(item);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        throw PlatformError(QStringLiteral("readdir"), readError, folder);
    return items;
}

} // namespace vy
