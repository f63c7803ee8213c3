#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vy::test {

// A small tmpfs for a child test (see ChildTest.h) that runs in a mount
// namespace of its own, filled so that only as many bytes stay free as a
// test asks for.
class SmallDisk
{
public:
    SmallDisk() = default;
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mDir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // With `items` above 0 the disk holds at most that many files and folders.
    bool Mount(qint64 bytes, QString* why, qint64 items = 0)
    {
        QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (items > 0)
            options += ",nr_inodes=" + QByteArray::number(items);
        if (!mDir.isValid()
            || ::mount("none", QFile::encodeName(mDir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                   options.constData())
                != 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        mMounted = true;
        return true;
    }

    // The disk takes no more changes (read-only) or takes them again.
    bool SetReadOnly(bool readOnly)
    {
        return ::mount("none", QFile::encodeName(mDir.path()).constData(), "tmpfs",
                   MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), nullptr)
            == 0;
    }

    QString Path() const { return mDir.path(); }
    QString FilePath(const QString& relative) const { return QDir(mDir.path()).filePath(relative); }

    qint64 Free() const
    {
        struct statvfs info = {};
        if (::statvfs(QFile::encodeName(mDir.path()).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

    // Fills the disk so that `bytes` (rounded down to whole pages) stay free.
    bool LeaveFree(qint64 bytes)
    {
        Unfill();
        const qint64 fill = Free() - bytes;
        if (fill <= 0)
            return Free() >= 0;
        const int fd = ::open(QFile::encodeName(Filler()).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool ok = ::posix_fallocate(fd, 0, fill) == 0;
        ::close(fd);
        return ok;
    }

    void Unfill() { QFile::remove(Filler()); }

    // Makes empty files until the disk takes no new file or folder, as a
    // full disk that has no block left for another name; false when it never
    // says so (a disk mounted without a count of items).
    bool LeaveNoRoomForNewItems() { return LeaveRoomForItems(0); }

    // Makes empty files until exactly `items` more files and folders fit
    // (those made by an earlier call go first); false when the disk never
    // runs out of items (one mounted without a count of them).
    bool LeaveRoomForItems(int items)
    {
        RemoveItems();
        for (;;) {
            if (mItems >= 100000)
                return false;
            const int fd
                = ::open(QFile::encodeName(Item(mItems)).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno != ENOSPC)
                    return false;
                break;
            }
            ::close(fd);
            ++mItems;
        }
        for (; items > 0 && mItems > 0; --items)
            QFile::remove(Item(--mItems));
        return items == 0;
    }

    void RemoveItems()
    {
        for (; mItems > 0; --mItems)
            QFile::remove(Item(mItems - 1));
    }

private:
    QString Filler() const { return FilePath(QStringLiteral(".filler")); }
    QString Item(int i) const { return FilePath(QStringLiteral(".item-%1").arg(i)); }

    QTemporaryDir mDir;
    bool mMounted = false;
    int mItems = 0;
};

} // namespace vy::test
