#include "model/PackagePictures.h"

#include "model/PictureWriteQueue.h"
#include "persistence/FolderItemExtensions.h"
#include "persistence/RegularFile.h"
#include "platform/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace vy::PackagePictures {

namespace {

// An uncompressed BMP of the largest frame is about 256 MB.
constexpr qint64 kMaxPictureBytes = 512 * 1024 * 1024;

QString MemberName(const QString& prefix, const QString& id)
{
    return prefix + id + QStringLiteral(".bmp");
}

} // namespace

bool IsValidFileID(const QString& id)
{
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,9}$"));
    return kDigits.match(id).hasMatch();
}

PicturePtr Load(const QString& package, const QString& folder, const QString& prefix, const QString& id)
{
    if (package.isEmpty() || !IsValidFileID(id))
        return nullptr;
    const QString path = QDir(package).filePath(folder + QLatin1Char('/') + MemberName(prefix, id));
    if (!FolderItemExtensions::ResolvesInside(package, path))
        return nullptr;
    // A plain file only: a pipe or device in the package must not hang the open.
    QFile file;
    if (RegularFile::Open(path, kMaxPictureBytes, file) != RegularFile::Status::Ok)
        return nullptr;
    QImageReader reader(&file);
    const QImage image = reader.read();
    return image.isNull() ? nullptr : Picture::FromImage(image);
}

bool Save(const QString& package, const QString& folder, const QString& prefix, const QString& id, const QImage& image)
{
    if (package.isEmpty() || !IsValidFileID(id) || image.isNull())
        return false;
    const QDir root(package);
    const QString dir = root.filePath(folder);
    // A save writes thousands of pictures into one folder: a real folder of
    // the package, not a link (the usual case, found with one look), holds
    // them inside the package without resolving every path; anything else
    // is made and followed to see where it leads.
    struct stat info = {};
    const bool plainFolder = !folder.contains(QLatin1Char('/')) && folder != QLatin1String(".")
        && folder != QLatin1String("..") && ::lstat(QFile::encodeName(dir).constData(), &info) == 0
        && S_ISDIR(info.st_mode);
    if (!plainFolder) {
        std::error_code made;
        std::filesystem::create_directories(QFile::encodeName(dir).toStdString(), made);
        if (made) {
            // The save names this cause (a disk with no room for another folder).
            CheckedFile::NoteFailure(made.value());
            return false;
        }
        if (!FolderItemExtensions::ResolvesInside(package, dir))
            return false;
    }
    const QString path = dir + QLatin1Char('/') + MemberName(prefix, id);
    // A save's pictures are written by the queue's workers, which look at
    // each member first themselves.
    if (PictureWriteQueue* queue = plainFolder ? PictureWriteQueue::For(path) : nullptr)
        return queue->Write(path, image);
    // An existing member that is a link out of the package is not written through.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0
        && (S_ISLNK(info.st_mode) || (!plainFolder && !FolderItemExtensions::ResolvesInside(package, path))))
        return false;
    return FolderItemExtensions::SaveAsBMP(path, image);
}

bool Remove(const QString& package, const QString& folder, const QString& prefix, const QString& id)
{
    if (package.isEmpty() || !IsValidFileID(id))
        return false;
    const QString dir = QDir(package).filePath(folder);
    if (!QFileInfo::exists(dir))
        return true;
    if (!FolderItemExtensions::ResolvesInside(package, dir))
        return false;
    const QString path = QDir(dir).filePath(MemberName(prefix, id));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace vy::PackagePictures
