/*
 * Treats a folder whose name matches the project file type as a package, and answers the icon and
 * type for it itself; every other entry goes to the standard provider.
 */
#include "browser/PackageIconProvider.h"

#include "persistence/FileTypes.h"
#include "stock/StockPictures.h"

#include <QPixmap>

namespace vy {

bool PackageIconProvider::IsPackage(const QFileInfo& info)
{
    return info.isDir() && VoyentFileTypes::VoyentEffectProject().Matches(info.fileName());
}

QIcon PackageIconProvider::icon(const QFileInfo& info) const
{
    if (!IsPackage(info))
        return QFileIconProvider::icon(info);
    // Made once, at the first package asked about, and then reused; it is an empty icon when no
    // picture comes back.
    static const QIcon package = [] {
        const PicturePtr picture = vyop_image();
        return picture ? QIcon(picture->ToPixmap()) : QIcon();
    }();
    return package;
}

QString PackageIconProvider::type(const QFileInfo& info) const
{
    return IsPackage(info) ? VoyentFileTypes::VoyentEffectProject().mName : QFileIconProvider::type(info);
}

} // namespace vy
