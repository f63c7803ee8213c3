/*
 * Records a path's device and inode with stat, then compares them with a later stat of the same
 * path. This tells whether the same item is still there, gone, or replaced, and Explain turns the
 * outcome into a message.
 */
#include "platform/FileIdentity.h"

#include "platform/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace vy {

FileIdentity FileIdentity::Of(const QString& path)
{
    FileIdentity identity;
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        identity.mValid = true;
        identity.mDevice = info.st_dev;
        identity.mInode = info.st_ino;
        identity.mFolder = S_ISDIR(info.st_mode);
    }
    return identity;
}

FileIdentity::Status FileIdentity::Check(const QString& path) const
{
    struct stat info = {};
    // Any stat failure, not only a missing entry, counts as Gone.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return Status::Gone;
    // An identity taken where nothing was found never matches, so an item that appears at the path
    // later reads as Replaced.
    return mValid && info.st_dev == mDevice && info.st_ino == mInode ? Status::Same : Status::Replaced;
}

QString FileIdentity::Explain(Status status, const QString& path, const QString& what) const
{
    switch (status) {
    case Status::Same:
        return {};
    case Status::Gone:
        // The folder written into is gone, whether it is the item or holds it.
        if (mFolder || !QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return SystemErrorText(ENOENT);
        // Otherwise only the item itself is gone, and what names it in the message, such as "The
        // picture was removed while it was being written".
        return QStringLiteral("The %1 was removed while it was being written").arg(what);
    case Status::Replaced:
        return QStringLiteral("The %1 was replaced by another while it was being written").arg(what);
    }
    return {};
}

} // namespace vy
