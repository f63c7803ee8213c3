#pragma once

#include <QTransform>

namespace vy {

// The area a built-in map shows, in kilometres of the one map projection both
// built-in maps are drawn in (see tools/make-maps.sh): x runs east and y north
// from the projection's centre. A place has the same coordinates on either
// map, so a route can follow the geography from one map to the other.
struct MapArea
{
    double west = 0;
    double east = 0;
    double south = 0;
    double north = 0;

    // Kilometres to positions in a picture of this area of that size, in
    // pixel edges (the centre of pixel x is x + 0.5); rows run south.
    QTransform ToPicture(int width, int height) const;
};

} // namespace vy
