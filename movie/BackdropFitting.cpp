/*
 * Scales a picture into a backdrop of fixed frame size and centres it, and when the frame size
 * changes builds the new backdrop with a transform that carries route points from the old frame to
 * the new. FitSizeForDestination chooses the scaled size in exact integer arithmetic, and
 * ScaledSize raises each side to at least one pixel. ResizeSourceForDestination and
 * FitPlacementForDestination both start from ScaledSize, so the pixels drawn and the transform
 * used for points agree. BackdropForFrame picks the built-in map or the user's picture,
 * RefitBackdrop adds the old-to-new transform, and MovePointsWithMap applies it point by point
 * through MoveWithMap.
 */
#include "movie/BackdropFitting.h"

#include "model/Point.h"
#include "model/PreviewHost.h"
#include "platform/RealToInt.h"
#include "platform/UserMessage.h"
#include "stock/StockPictures.h"

#include <QPainter>

#include <cmath>

namespace vy {

namespace {
// Shown by RefitBackdrop on every refit that is not of the built-in map, whether or not there is a
// current picture.
const char* const kCustomMapWarning
    = "The custom map you have chosen will need to be cropped or stretched in order to change video formats.  It is "
      "recommended that you reload your custom map to reduce the cropping and stretching to a minimum.";
} // namespace

QSize FitSizeForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return {};
    // The factors compared exactly: across dW / sW, down dH / sH.
    const int64_t across = int64_t(destinationWidth) * sourceHeight;
    // Multiplying both factors by sW x sH keeps the comparison exact, in 64 bits. For example,
    // 1920 x 1080 into 720 x 480 gives across 777600 and down 921600.
    const int64_t down = int64_t(destinationHeight) * sourceWidth;
    // Letter box matches the side with the smaller factor and zoom the larger. Equal factors give
    // false either way, so the height is matched. In the example, letter box gives 720 x 405 and
    // zoom gives 853 x 480 (853.33 truncated).
    const bool matchWidth = letterBox ? across < down : across > down;
    // The other side scaled by the matched side's factor, in whole numbers so
    // an exact fit (1920 x 1080 into 1280 x 720) stays exact.
    if (matchWidth)
        return { destinationWidth, ClampToInt(int64_t(sourceHeight) * destinationWidth / sourceWidth) };
    return { ClampToInt(int64_t(sourceWidth) * destinationHeight / sourceHeight), destinationHeight };
}

namespace {
// The scaled size as ResizeSourceForDestination makes it: a picture of an
// extreme ratio still shows as a one-pixel line.
QSize ScaledSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    const QSize size = FitSizeForDestination(sourceWidth, sourceHeight, destinationWidth, destinationHeight, letterBox);
    if (!size.isValid())
        return {};
    // A 10000 x 1 picture letter-boxed into 720 x 480 gets height 1 * 720 / 10000 = 0 from the
    // fit, raised here to 1.
    return { std::max(size.width(), 1), std::max(size.height(), 1) };
}
} // namespace

QTransform FitPlacementForDestination(
    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, bool letterBox)
{
    const QSize size = ScaledSize(sourceWidth, sourceHeight, destinationWidth, destinationHeight, letterBox);
    if (size.isEmpty())
        return {};
    // The scaled picture is centred as CenterSourceOnDestination centres it.
    const int offsetX = RealToInt((double(destinationWidth) - double(size.width())) / 2.0);
    // This is negative under zoom: 853 wide in 720 gives (720 - 853) / 2 = -66.5 before RealToInt,
    // so the overflow is cut on both sides.
    const int offsetY = RealToInt((double(destinationHeight) - double(size.height())) / 2.0);
    // Each axis scales by its own rounded size over the source side, so the transform lands on the
    // pixels actually drawn rather than on the ideal ratio.
    return QTransform(double(size.width()) / sourceWidth, 0, 0, double(size.height()) / sourceHeight, offsetX, offsetY);
}

PicturePtr ResizeSourceForDestination(const Picture& destination, const Picture& source, bool letterBox)
{
    const QSize size
        = ScaledSize(source.Width(), source.Height(), destination.Width(), destination.Height(), letterBox);
    if (size.isEmpty())
        return nullptr;
    const int width = size.width();
    const int height = size.height();
    if (int64_t(width) * int64_t(height) > kMaxFittedPixels || !Picture::SizeIsSane(width, height))
        return nullptr;
    // At the same size the picture is copied instead of rescaled, so its pixels stay exact.
    if (width == source.Width() && height == source.Height())
        return Picture::FromImage(source.Image().copy());
    // The size already keeps the ratio, up to truncation, so Qt is told to fill it exactly.
    const QImage scaled = source.Image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Picture::FromImage(scaled);
}

void CenterSourceOnDestination(Picture& destination, const Picture& source)
{
    PreviewHost::CenterSourceOnDestination(destination, source);
}

QPoint MoveWithMap(const QTransform& oldToNew, int x, int y)
{
    // The pixel's centre is mapped and the pixel holding the mapped point is taken. With a scale
    // of 2, pixel 3 has centre 3.5, which maps to 7.0 and gives pixel 7.
    const QPointF moved = oldToNew.map(QPointF(x + 0.5, y + 0.5));
    return { RealToInt(std::floor(moved.x())), RealToInt(std::floor(moved.y())) };
}

bool AddStillFrame(Picture& backdrop, const Picture& picture, bool letterBox)
{
    const PicturePtr resized = ResizeSourceForDestination(backdrop, picture, letterBox);
    if (!resized)
        return false;
    // Centring happens only after a successful resize, so a refused picture leaves the backdrop as
    // it was.
    CenterSourceOnDestination(backdrop, *resized);
    return true;
}

bool FitIntoBackdrop(Picture& backdrop, const Picture& picture, bool letterBox)
{
    if (AddStillFrame(backdrop, picture, letterBox))
        return true;
    // This size is recomputed only for the message and has no one-pixel floor, so an extreme ratio
    // can show a 0.
    const QSize fitted
        = FitSizeForDestination(picture.Width(), picture.Height(), backdrop.Width(), backdrop.Height(), letterBox);
    ShowUserMessage(QStringLiteral("The picture can't be fitted to the frame: it would have to be scaled to "
                                   "%1 x %2 pixels.")
                        .arg(fitted.width())
                        .arg(fitted.height()));
    return false;
}

namespace {
// The built-in map for frames of that width, and where its places lie in the
// frame: the map is zoomed to fill the frame.
PicturePtr BuiltInMap(int frameWidth)
{
    return frameWidth > 720 ? USCanadaMexicoHD() : USCanadaMexicoNTSC();
}

QTransform BuiltInMapInFrame(int frameWidth, int frameHeight)
{
    const bool hd = frameWidth > 720;
    const MapArea area = hd ? USCanadaMexicoHDArea() : USCanadaMexicoNTSCArea();
    const int mapWidth = hd ? 1920 : 720;
    const int mapHeight = hd ? 1080 : 480;
    // QTransform products apply left to right: area coordinates go to map pixels, then the map's
    // zoom placement puts them in the frame. The map sizes 1920 x 1080 and 720 x 480 are fixed
    // here, not read from the pictures.
    return area.ToPicture(mapWidth, mapHeight)
        * FitPlacementForDestination(mapWidth, mapHeight, frameWidth, frameHeight, false);
}
} // namespace

PicturePtr BackdropForFrame(int width, int height, bool builtInMap, const Picture* current, bool letterBox)
{
    const PicturePtr backdrop = Picture::Create(width, height, Qt::black);
    if (!backdrop) {
        ShowUserMessage(
            QStringLiteral("There is not enough memory for a frame of %1 x %2 pixels.").arg(width).arg(height));
        return nullptr;
    }
    if (builtInMap) {
        // The built-in map always fills the frame.
        if (const PicturePtr map = BuiltInMap(width))
            AddStillFrame(*backdrop, *map, false);
    } else if (current) {
        // A picture that cannot be fitted leaves this backdrop black, after FitIntoBackdrop's
        // message.
        FitIntoBackdrop(*backdrop, *current, letterBox);
    }
    return backdrop;
}

BackdropRefit RefitBackdrop(const Picture* current, QSize oldFrame, QSize newFrame, bool builtInMap, bool letterBox)
{
    BackdropRefit refit;
    // Made first, so a size that cannot be had changes nothing.
    refit.backdrop = BackdropForFrame(newFrame.width(), newFrame.height(), builtInMap, current, letterBox);
    if (!refit.backdrop)
        return refit;
    const int oldWidth = oldFrame.width();
    const int oldHeight = oldFrame.height();
    const int newWidth = newFrame.width();
    const int newHeight = newFrame.height();
    // An empty old size marks the first format, so there is no route to move.
    refit.movesPoints = oldWidth > 0 && oldHeight > 0;
    if (!builtInMap) {
        ShowUserMessage(QString::fromLatin1(kCustomMapWarning));
        // The current picture's placement in the new frame carries points over. oldToNew is set
        // here even when movesPoints is false.
        if (current)
            refit.oldToNew
                = FitPlacementForDestination(current->Width(), current->Height(), newWidth, newHeight, letterBox);
        else if (refit.movesPoints)
            refit.oldToNew = QTransform::fromScale(double(newWidth) / oldWidth, double(newHeight) / oldHeight);
    } else if (refit.movesPoints) {
        // The inverse takes the old frame to area coordinates and the second transform takes those
        // to the new frame, so a place keeps its spot on the map when switching between the HD and
        // NTSC maps.
        refit.oldToNew = BuiltInMapInFrame(oldWidth, oldHeight).inverted() * BuiltInMapInFrame(newWidth, newHeight);
    }
    return refit;
}

void MovePointsWithMap(const std::vector<std::shared_ptr<Point>>& points, const QTransform& oldToNew)
{
    for (const std::shared_ptr<Point>& point : points) {
        const QPoint moved = MoveWithMap(oldToNew, point->x, point->y);
        point->x = Point::ClampCoordinate(int64_t(moved.x()));
        point->y = Point::ClampCoordinate(int64_t(moved.y()));
    }
}

} // namespace vy
