#include "model/PictureExtensions.h"

namespace vy::PictureExtensions {

PicturePtr Clone(Picture& source)
{
    source.Mask(); // a picture that had none now carries its all-black mask
    return source.Clone();
}

} // namespace vy::PictureExtensions
