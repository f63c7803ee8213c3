#include "persistence/RegularFile.h"

#include "platform/NativePath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vy::RegularFile {

namespace {

// Opens without blocking (a FIFO without a writer would wait for ever) and
// checks what was opened, not what the name showed a moment earlier.
Status OpenDescriptor(const QString& path, qint64 maxBytes, int& fd)
{
    fd = -1;
    if (path.isEmpty())
        return Status::Missing;
    const QByteArray name = NativePath::Encode(path);
    int opened;
    do
        opened = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return Status::Missing;
    struct stat info;
    if (::fstat(opened, &info) != 0) {
        ::close(opened);
        return Status::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(opened);
        return Status::NotRegular;
    }
    if (info.st_size > maxBytes) {
        ::close(opened);
        return Status::TooLarge;
    }
    // Regular files ignore the flag; cleared all the same for plain reads.
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0)
        ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    return Status::Ok;
}

} // namespace

Status Open(const QString& path, qint64 maxBytes, QFile& file)
{
    int fd = -1;
    const Status status = OpenDescriptor(path, maxBytes, fd);
    if (status != Status::Ok)
        return status;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::Failed;
    }
    return Status::Ok;
}

Status Read(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    QFile file;
    const Status status = Open(path, maxBytes, file);
    if (status != Status::Ok)
        return status;
    // Read to the end, one byte past the limit at most (which tells a file
    // that is too large), in steps from the size the file gives: one step
    // for a plain file, not a buffer of the limit's size (which the
    // sanitizers fill, a tenth of a second for 64 MB). A file that holds more
    // than that size (one that grew, a system file) is read on.
    qint64 step = std::min(file.size(), maxBytes) + 1;
    while (bytes.size() <= maxBytes) {
        const qint64 asked = std::min(step, maxBytes + 1 - bytes.size());
        const QByteArray more = file.read(asked);
        bytes += more;
        if (more.size() < asked)
            break;
        step = std::max<qint64>(step, 64 * 1024);
    }
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return Status::Failed;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return Status::TooLarge;
    }
    return Status::Ok;
}

QString Explain(Status status, const QString& name, qint64 maxBytes)
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::Missing:
        return QStringLiteral("\"%1\" could not be opened.").arg(name);
    case Status::NotRegular:
        return QStringLiteral("\"%1\" is not a plain file (it is a folder, a device or a pipe), so it is not read.")
            .arg(name);
    case Status::TooLarge:
        return QStringLiteral("\"%1\" is larger than %2 MB, far more than any project needs, so it is not read.")
            .arg(name)
            .arg(maxBytes / (1024 * 1024));
    case Status::Failed:
        return QStringLiteral("\"%1\" could not be read to its end.").arg(name);
    }
    return {};
}

} // namespace vy::RegularFile
