#include "model/PackagePictures.h"

#include "persistence/FolderItemExtensions.h"
#include "persistence/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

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
    if (!root.mkpath(folder))
        return false;
    const QString dir = root.filePath(folder);
    if (!FolderItemExtensions::ResolvesInside(package, dir))
        return false;
    const QString path = QDir(dir).filePath(MemberName(prefix, id));
    // An existing member that is a link out of the package is not written through.
    if (QFileInfo(path).isSymLink()
        || (QFileInfo::exists(path) && !FolderItemExtensions::ResolvesInside(package, path)))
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
