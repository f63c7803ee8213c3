#pragma once

#include <QImage>
#include <memory>

class QPixmap;

namespace vy {

class Picture;
// Pictures are shared by reference, as the model passes them around and draws
// into them in place (the backdrop, the overlay); nullptr is "no picture".
using PicturePtr = std::shared_ptr<Picture>;

// A picture with an optional mask. Masks are grey pictures of the picture's
// size: black shows a pixel, white hides it, grey shows it in proportion.
class Picture
{
public:
    // A new picture of the given size, filled with the colour (a new QImage is
    // uninitialised). nullptr when the size is not positive or too large.
    static PicturePtr Create(int width, int height, QColor fill = Qt::white);
    // The same with its pixels left unset, for a caller that sets every one.
    static PicturePtr CreateUnfilled(int width, int height);
    // Wraps an existing image (converted to 32-bit RGB). nullptr for a null image.
    static PicturePtr FromImage(const QImage& image);
    // Splits an image with alpha into colour and mask (alpha 255 is black).
    static PicturePtr FromImageWithAlpha(const QImage& image);

    int Width() const { return mImage.width(); }
    int Height() const { return mImage.height(); }

    QImage& Image() { return mImage; }
    const QImage& Image() const { return mImage; }

    bool HasMask() const { return !mMask.isNull(); }
    // The mask, made on first use for a picture that had none: all black.
    // Returns a null image only when the mask cannot be allocated.
    QImage& Mask();
    const QImage& MaskOrNull() const { return mMask; }
    // Takes a mask picture (any format, kept as 8-bit grey); a null image removes it.
    void SetMask(const QImage& mask);

    // Colour and mask as one premultiplied ARGB image for QPainter (mask grey
    // g becomes alpha 255 - g). Without a mask, the colour image itself.
    QImage ToArgb() const;
    // The same for the screen (icons): hidden pixels stay transparent.
    QPixmap ToPixmap() const;

    // A deep copy (picture and mask).
    PicturePtr Clone() const;

    // 64-bit checked size for allocations of width x height x bytes.
    static bool SizeIsSane(int width, int height);

private:
    QImage mImage; // Format_RGB32
    QImage mMask; // Format_Grayscale8, same size as a rule
};

} // namespace vy
