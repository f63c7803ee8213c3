/*
 * Maps an errno value to a short sentence through one switch, grouping codes that mean the same to
 * a person and falling back to the C library's own text for any other.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace vy {

QString SystemErrorText(int error)
{
    switch (error) {
    // 0 means no system cause is known, so the general write failure is named.
    case 0:
        return QStringLiteral("The file could not be written");
    case ENOSPC:
        return QStringLiteral("The disk is full");
    case EDQUOT:
        return QStringLiteral("The disk space allowed to you is used up");
    case ENOENT:
        // Writes create what they write, so a missing item is the folder.
        return QStringLiteral("The folder no longer exists");
    case ENOTDIR:
        return QStringLiteral("Part of the path is not a folder");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied");
    case EROFS:
        return QStringLiteral("The disk is read-only");
    case EFBIG:
        return QStringLiteral("The file is too large");
    case EIO:
        return QStringLiteral("The disk reported an error");
    case ENAMETOOLONG:
        return QStringLiteral("The name is too long");
    case EEXIST:
    // A rename onto a folder that still holds items reports ENOTEMPTY, so it reads like an
    // existing item in the way.
    case ENOTEMPTY:
        return QStringLiteral("Another item of that name is in the way");
    case EISDIR:
        return QStringLiteral("A folder of that name is in the way");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many files are open");
    case ENOMEM:
        return QStringLiteral("There is not enough memory");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("The item is in use");
    // EXDEV comes from a rename between two file systems.
    case EXDEV:
        return QStringLiteral("The item is on another disk");
    default:
        break;
    }
    // strerror's text for the rest: rare, and still better than no reason.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace vy
