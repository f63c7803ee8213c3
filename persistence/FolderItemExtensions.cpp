/*
 * Splits and rebuilds file names at their last dot, compares paths for equality or containment,
 * and writes pictures as BMP files. The name functions work on the last path element after
 * QDir::cleanPath. Dot positions are 1-based, so 0 can mean "no dot".
 */
#include "persistence/FolderItemExtensions.h"

#include "platform/CheckedFile.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace vy::FolderItemExtensions {

int FindLastDotPosition(const QString& text)
{
    // lastIndexOf gives -1 when there is no dot, so adding 1 turns that into 0. In "clip.mov" the
    // dot sits at index 4, so this returns 5.
    return int(text.lastIndexOf(u'.') + 1);
}

QString StartExtensionWithPeriod(const QString& extension)
{
    return extension.startsWith(u'.') ? extension : u'.' + extension;
}

QString GetName(const QString& item)
{
    return QFileInfo(QDir::cleanPath(item)).fileName();
}

QString GetBaseName(const QString& item)
{
    const QString name = GetName(item);
    const int dot = FindLastDotPosition(name);
    // For "clip.mov" dot is 5, so left(4) gives "clip"; GetExtension's mid(4) on the same name
    // gives ".mov".
    return dot == 0 ? name : name.left(dot - 1);
}

QString GetExtension(const QString& item)
{
    const QString name = GetName(item);
    const int dot = FindLastDotPosition(name);
    return dot == 0 ? QString() : name.mid(dot - 1);
}

QString NameWithNewExtension(const QString& item, const QString& extension)
{
    return GetBaseName(item) + StartExtensionWithPeriod(extension);
}

QString GetFolderItemWithExtension(const QString& item, const QString& extension)
{
    if (item.isEmpty())
        return {};
    const QString newName = NameWithNewExtension(item, extension);
    // A name that differs only in letter case counts as already right: "clip.MOV" with "mov"
    // returns the item unchanged.
    if (GetName(item).compare(newName, Qt::CaseInsensitive) == 0)
        return item;
    return QDir(QFileInfo(QDir::cleanPath(item)).path()).filePath(newName);
}

bool IsAFileType(const QString& item, const QStringList& extensions)
{
    const QString name = GetName(item);
    for (const QString& ext : extensions)
        if (name.endsWith(StartExtensionWithPeriod(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsAFileType(const QString& item, const QString& extensions)
{
    // Splits at every ';' and tests each piece with the list overload.
    return IsAFileType(item, extensions.split(u';'));
}

bool ResolvesInside(const QString& folder, const QString& path)
{
    const QString root = NativePath::Canonical(folder);
    const QString target = NativePath::Canonical(path);
    // The appended '/' keeps "/a/bc" from counting as inside "/a/b", and the folder does not count
    // as inside itself. An empty canonical form gives false.
    return !root.isEmpty() && !target.isEmpty() && target.startsWith(root + QLatin1Char('/'));
}

bool Equals(const QString& a, const QString& b)
{
    if (b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QFileInfo ia(a), ib(b);
    if (QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath()))
        return true;
    // Different spellings of one file (links, "..") meet in their canonical
    // paths; these exist only for files that exist.
    const QString ca = NativePath::Canonical(a), cb = NativePath::Canonical(b);
    return !ca.isEmpty() && ca == cb;
}

bool SaveAsBMP(const QString& item, const QImage& image, QString* errorText)
{
    // Stores the reason when the caller asked for one and yields false, so each failure path is a
    // single return.
    auto fail = [errorText](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    if (image.isNull())
        return fail(QStringLiteral("There is no picture to save."));
    // 24-bit colour for every picture, masks included, as older packages hold.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return fail(QStringLiteral("Not enough memory to save the picture."));
    CheckedFile file(item);
    if (!file.Open())
        return fail(file.ErrorText());
    QImageWriter writer(&file, "bmp");
    // The writer may report success for a file the disk did not take whole;
    // the file's own checks decide.
    if (!writer.write(rgb)) {
        // Prefers the file's own error, when it recorded one, over the writer's. It calls Discard
        // instead of Finish for the failed write.
        const QString why = file.Failed() ? file.ErrorText() : writer.errorString();
        file.Discard();
        return fail(why);
    }
    if (!file.Finish())
        return fail(file.ErrorText());
    return true;
}

} // namespace vy::FolderItemExtensions
