#include "model/PictureExtensions.h"

namespace vy::PictureExtensions {

PicturePtr Clone(Picture& source)
{
    source.Mask(); // a picture that had none now carries its all-black mask
    return source.Clone();
}

PicturePtr CloneImageOnly(const Picture& source)
{
    // Implicitly shared: the first write to either side detaches it.
    auto copy = Picture::FromImage(source.Image());
    return copy;
}

} // namespace vy::PictureExtensions
