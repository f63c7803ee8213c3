/*
 * Builds each file type's 16 x 16 list icon as a new picture. Its mask is first filled with
 * kHidden, then overwritten by the grey levels of the given or stock mask, and its image gets the
 * given picture drawn on it. A type keeps the last icon that could be made and falls back to the
 * stock file picture.
 */
#include "browser/UberFileType.h"

#include "stock/StockPictures.h"

#include <QPainter>

namespace vy {

namespace {
constexpr int kIconSize = 16;
constexpr uchar kHidden = 255;
} // namespace

UberFileType::UberFileType(const FileType& fileType, const PicturePtr& image)
{
    mExtensions = fileType.mExtensions;
    mMacType = fileType.mMacType;
    mName = fileType.mName;
    SetImage(image, nullptr);
}

PicturePtr UberFileType::GetImage() const
{
    return mImage ? mImage : file_image();
}

void UberFileType::SetImage(const PicturePtr& image, const PicturePtr& mask)
{
    // A failed build leaves the previous icon in place.
    if (PicturePtr icon = MakeListIcon(image, mask))
        mImage = icon;
}

PicturePtr UberFileType::MakeListIcon(const PicturePtr& image, const PicturePtr& mask)
{
    const PicturePtr maskPicture = mask ? mask : file_mask();
    PicturePtr icon = Picture::Create(kIconSize, kIconSize);
    if (!icon || icon->Mask().isNull())
        return nullptr;

    // Clear all but the bottom row, and that row's two end pixels.
    QImage& iconMask = icon->Mask();
    for (int y = 0; y < kIconSize - 1; ++y)
        std::fill_n(iconMask.scanLine(y), kIconSize, kHidden);
    iconMask.scanLine(kIconSize - 1)[0] = kHidden;
    iconMask.scanLine(kIconSize - 1)[kIconSize - 1] = kHidden;

    if (maskPicture) {
        const QImage& grey = maskPicture->Image();
        const int w = std::min(kIconSize, grey.width());
        const int h = std::min(kIconSize, grey.height());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                iconMask.scanLine(y)[x] = uchar(qGray(grey.pixel(x, y)));
    }
    if (image) {
        QPainter painter(&icon->Image());
        painter.drawImage(0, 0, image->ToArgb());
    }
    return icon;
}

} // namespace vy
