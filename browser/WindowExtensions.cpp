/*
 * Sets a window's title-bar file path and icon from a file and its type, and sets its modified
 * marker, all through QWidget properties.
 */
#include "browser/WindowExtensions.h"

#include "persistence/FileTypes.h"
#include "platform/NativePath.h"
#include "stock/StockPictures.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace vy::WindowExtensions {

namespace {
// The program's own files (creator "VYOK") show the project picture, others the plain file.
QIcon IconForType(const FileType& fileType)
{
    // The type is told apart only by its creator code, compared with the project type's.
    const QString name = fileType.mMacCreator == VoyentFileTypes::VoyentEffectProject().mMacCreator
        ? QStringLiteral("vyop_image")
        : QStringLiteral("file_image");
    QIcon icon;
    // Each size the stock renderer makes is added so QIcon can pick a fitting one; a failed size
    // is left out.
    for (const int size : { 16, 32, 64 })
        if (PicturePtr picture = RenderStockPicture(name, size, size))
            icon.addPixmap(picture->ToPixmap());
    return icon;
}
} // namespace

void SetProxyIcon(QWidget* window, const QString& file, const FileType& fileType)
{
    if (!window)
        return;
    window->setWindowFilePath(NativePath::Display(file));
    const QIcon icon = IconForType(fileType);
    // A null icon leaves the window's current icon unchanged.
    if (!icon.isNull())
        window->setWindowIcon(icon);
    if (!file.isEmpty())
        UpdateDirtyWindowUI(window, false);
}

void UpdateDirtyWindowUI(QWidget* window, bool dirty)
{
    if (window)
        window->setWindowModified(dirty);
}

} // namespace vy::WindowExtensions
