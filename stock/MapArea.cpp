/*
 * Maps kilometres of a map area to picture pixels, flipping y because rows run south.
 */
#include "stock/MapArea.h"

namespace vy {

QTransform MapArea::ToPicture(int width, int height) const
{
    const double across = east - west;
    const double down = north - south;
    // An empty or inverted area yields the identity transform.
    if (across <= 0 || down <= 0)
        return {};
    const double sx = width / across;
    const double sy = height / down;
    return QTransform(sx, 0, 0, -sy, -west * sx, north * sy);
}

} // namespace vy
