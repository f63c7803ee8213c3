/*
 * Turns the span of tiles that route points reach into the overlay's size in view pixels and the
 * position of tile (0, 0) inside it, refusing spans too large to draw.
 */
#include "movie/PreviewOverlayLayout.h"

#include "model/TripDrawing.h"

#include <algorithm>

namespace vy {

void TileSpan::Include(int column, int row)
{
    minColumn = std::min(minColumn, column);
    maxColumn = std::max(maxColumn, column);
    minRow = std::min(minRow, row);
    maxRow = std::max(maxRow, row);
}

std::optional<OverlayGeometry> OverlayGeometryForSpan(const TileSpan& span, int viewWidth, int viewHeight, QSize frame)
{
    if (viewWidth <= 0 || viewHeight <= 0 || frame.isEmpty())
        return std::nullopt;
    // Columns always count tile 0. For example, a span of -1..2 in a 640-wide view gives left 1, 4
    // columns, width 2560 and originX 640.
    const int64_t left = -int64_t(std::min(span.minColumn, 0));
    const int64_t top = -int64_t(std::min(span.minRow, 0));
    const int64_t columns = left + std::max(span.maxColumn, 0) + 1;
    const int64_t rows = top + std::max(span.maxRow, 0) + 1;
    if (!TripDrawing::OverlayFits(int64_t(frame.width()) * columns, int64_t(frame.height()) * rows))
        return std::nullopt;
    const int64_t width = int64_t(viewWidth) * columns;
    const int64_t height = int64_t(viewHeight) * rows;
    // The products are formed in 64 bits, so an overflowing size is refused instead of wrapping.
    if (width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return OverlayGeometry { int(width), int(height), int(int64_t(viewWidth) * left), int(int64_t(viewHeight) * top) };
}

} // namespace vy
