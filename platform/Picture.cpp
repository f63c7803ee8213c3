/*
 * Holds a picture as an RGB32 image plus an optional Grayscale8 mask in which 0 shows a pixel and
 * 255 hides it, the inverse of alpha. The factories refuse empty or oversized sizes and return
 * nullptr when the image cannot be made. An image's alpha is split into the mask on the way in,
 * and ToArgb combines both again for display.
 */
#include "platform/Picture.h"

#include <QPainter>
#include <QPixmap>

namespace vy {

namespace {
// Enough for 8K frames times a few wrapped tiles; refuses absurd sizes from files.
constexpr int64_t kMaxPixels = int64_t(16384) * 16384;
} // namespace

bool Picture::SizeIsSane(int width, int height)
{
    // Multiplied in 64 bits so large sizes cannot overflow int. For example, 20000 x 20000 is
    // 400,000,000 pixels, over the 268,435,456 limit, so it is refused.
    return width > 0 && height > 0 && int64_t(width) * int64_t(height) <= kMaxPixels;
}

PicturePtr Picture::Create(int width, int height, QColor fill)
{
    PicturePtr pic = CreateUnfilled(width, height);
    if (pic)
        pic->mImage.fill(fill);
    return pic;
}

PicturePtr Picture::CreateUnfilled(int width, int height)
{
    if (!SizeIsSane(width, height))
        return nullptr;
    auto pic = std::make_shared<Picture>();
    pic->mImage = QImage(width, height, QImage::Format_RGB32);
    // A null image here means the pixels could not be allocated.
    if (pic->mImage.isNull())
        return nullptr;
    return pic;
}

PicturePtr Picture::FromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto pic = std::make_shared<Picture>();
    // An image already in RGB32 is shared as it is, not converted.
    pic->mImage = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (pic->mImage.isNull())
        return nullptr;
    return pic;
}

PicturePtr Picture::FromImageWithAlpha(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // An image without alpha gets no mask and stays fully shown.
    if (!image.hasAlphaChannel())
        return FromImage(image);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    auto pic = std::make_shared<Picture>();
    pic->mImage = QImage(argb.size(), QImage::Format_RGB32);
    pic->mMask = QImage(argb.size(), QImage::Format_Grayscale8);
    if (pic->mImage.isNull() || pic->mMask.isNull())
        return nullptr;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(pic->mImage.scanLine(y));
        uchar* m = pic->mMask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // Each pixel is made opaque in the picture, and its alpha goes inverted into the mask:
            // alpha 255 becomes mask 0, and alpha 0 becomes 255.
            dst[x] = src[x] | 0xFF000000u;
            m[x] = uchar(255 - qAlpha(src[x]));
        }
    }
    return pic;
}

QImage& Picture::Mask()
{
    // Created on first use and filled with 0, so a caller can paint into the mask of a picture
    // that had none.
    if (mMask.isNull() && !mImage.isNull()) {
        mMask = QImage(mImage.size(), QImage::Format_Grayscale8);
        if (!mMask.isNull())
            mMask.fill(0); // a new mask shows the whole picture
    }
    return mMask;
}

void Picture::SetMask(const QImage& mask)
{
    if (mask.isNull()) {
        mMask = QImage();
        return;
    }
    // A mask of any size is accepted; ToArgb stretches one that differs from the picture.
    mMask = mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
}

QPixmap Picture::ToPixmap() const
{
    return QPixmap::fromImage(ToArgb());
}

QImage Picture::ToArgb() const
{
    // Without a mask, the opaque RGB32 image is returned as it is.
    if (mMask.isNull())
        return mImage;
    QImage out(mImage.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    // A mask of another size (icons may have one) is stretched over the picture.
    const QImage mask = mMask.size() == mImage.size() ? mMask : mMask.scaled(mImage.size());
    for (int y = 0; y < mImage.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(mImage.constScanLine(y));
        const uchar* m = mask.constScanLine(y);
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Premultiplied output, so a fully hidden pixel (mask 255) becomes transparent black.
        for (int x = 0; x < mImage.width(); ++x)
            dst[x] = qPremultiply(qRgba(qRed(src[x]), qGreen(src[x]), qBlue(src[x]), 255 - m[x]));
    }
    return out;
}

PicturePtr Picture::Clone() const
{
    auto pic = std::make_shared<Picture>();
    pic->mImage = mImage.copy();
    // Both images are deep-copied, so editing the clone leaves the original untouched.
    pic->mMask = mMask.isNull() ? QImage() : mMask.copy();
    return pic;
}

} // namespace vy
