#include "model/PackagePictures.h"

#include "persistence/FolderItemExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace vy::PackagePictures {

namespace {

QString MemberName(const QString& prefix, const QString& id)
{
    return prefix + id + QStringLiteral(".bmp");
}

// True when path (which must exist) resolves to a place inside the package.
bool ResolvesInside(const QString& package, const QString& path)
{
    const QString root = QFileInfo(package).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !target.isEmpty() && target.startsWith(root + QLatin1Char('/'));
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
    const QFileInfo info(path);
    if (!info.isFile() || !ResolvesInside(package, path))
        return nullptr;
    QImageReader reader(path);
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
    if (!ResolvesInside(package, dir))
        return false;
    const QString path = QDir(dir).filePath(MemberName(prefix, id));
    // An existing member that is a link out of the package is not written through.
    if (QFileInfo(path).isSymLink() || (QFileInfo::exists(path) && !ResolvesInside(package, path)))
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
    if (!ResolvesInside(package, dir))
        return false;
    const QString path = QDir(dir).filePath(MemberName(prefix, id));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace vy::PackagePictures
