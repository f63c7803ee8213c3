#pragma once

#include <QSize>

#include <optional>

namespace vy {

// The frame-sized screen tiles that the route points take the overlay to (a
// wrapping map lets points stray onto neighbouring repetitions; see
// PreviewHost::GetWrappedScreenForPoint). Always holds tile (0, 0).
struct TileSpan
{
    int minColumn = 0;
    int maxColumn = 0;
    int minRow = 0;
    int maxRow = 0;

    void Include(int column, int row);
    bool operator==(const TileSpan&) const = default;
};

// The preview overlay: one view-sized area per tile, and the position of
// tile (0, 0) inside it, all in view pixels, so the trails drawn at view
// scale and the areas laid over the view line up whatever the canvas size.
struct OverlayGeometry
{
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    bool operator==(const OverlayGeometry&) const = default;
};

// nullopt when the span is too wide for its trails to be drawn, by the
// limit the movie's frames keep too (TripDrawing::OverlayFits), measured as
// they measure it: in screens of the frame's size, whatever the view's.
std::optional<OverlayGeometry> OverlayGeometryForSpan(const TileSpan& span, int viewWidth, int viewHeight, QSize frame);

} // namespace vy
