#pragma once

#include "persistence/FileTypes.h"
#include "platform/Picture.h"

namespace vy {

// A file type that carries its own 16 x 16 list icon, for the file browser's
// rows of items of that type.
class UberFileType : public FileType
{
public:
    UberFileType() = default;
    // Takes the type's extensions, Mac type and name (not its creator) and
    // builds the list icon from the picture with the stock file mask.
    UberFileType(const FileType& fileType, const PicturePtr& image);

    // The list icon; the stock file picture while there is none.
    PicturePtr GetImage() const;
    // A new 16 x 16 icon: the mask (the stock file mask when null) and the
    // image are each drawn at their own size from the top left, so larger ones
    // are clipped. Under a smaller mask the icon shows only the bottom row
    // from its second to its second-to-last pixel.
    void SetImage(const PicturePtr& image, const PicturePtr& mask);

    // The icon SetImage builds; nullptr when no picture can be made.
    static PicturePtr MakeListIcon(const PicturePtr& image, const PicturePtr& mask);

private:
    PicturePtr mImage;
};

} // namespace vy
