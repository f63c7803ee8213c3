#pragma once

#include "platform/Picture.h"

#include <QString>
#include <memory>

namespace vy {

class UberWriteable;

// The vehicle of a trip: a picture with its mask, and the trail angle, the
// turn that makes the pictured vehicle face along +x (pi/2 for a vehicle drawn
// facing up). A mask handed in before the picture waits for the picture.
class Icon
{
public:
    // A copy of the image at its own size, the mask drawn into its mask at
    // the top left. Without an image there is no picture (the mask is unused).
    Icon(const PicturePtr& image, const PicturePtr& mask, double trailAngle);
    // The same, image and mask scaled to width x height.
    Icon(const PicturePtr& image, const PicturePtr& mask, int width, int height, double trailAngle);
    // Holds the picture itself (with its own mask), unchanged and shared.
    Icon(const PicturePtr& picture, double trailAngle);

    // The red-and-white jet of every new trip, 64 x 64, facing up.
    static std::shared_ptr<Icon> CreateDefaultJet();

    // The turn of the pictured vehicle, in radians (the icon chooser sets it directly).
    double mTrailAngle = 0.0;

    // nullptr is ignored. A copy of the picture becomes the icon's picture;
    // a waiting mask is applied to it again.
    void SetImage(const PicturePtr& picture);
    // nullptr is ignored. Without a picture the mask waits; otherwise it is
    // drawn into the picture's mask at the top left.
    void SetMask(const PicturePtr& mask);
    PicturePtr GetImage() const { return mImage; }
    // The picture's mask as a grey picture (all black when the picture had
    // none), or the waiting mask while there is no picture.
    PicturePtr GetMask() const;

    // Reads an `Icon` start tag and the package's two BMP files.
    void HandleOpen(const QString& tag, const QString& folder);
    // Writes the `Icon` element and icons/icon_<id>.bmp, icons/mask_<id>.bmp;
    // false when a picture could not be written.
    bool HandleSave(UberWriteable& writer, const QString& folder, const QString& id) const;

    std::shared_ptr<Icon> Clone() const;
    std::shared_ptr<Icon> Clone(int width, int height) const;

    static QString xmlTag() { return QStringLiteral("Icon"); }
    static QString xmlParam_fileID() { return QStringLiteral("fileID"); }
    static QString xmlParam_trailAngle() { return QStringLiteral("trailAngle"); }

private:
    PicturePtr mImage;
    PicturePtr mTempMask;
};

} // namespace vy
