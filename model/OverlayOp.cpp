#include "model/OverlayOp.h"

#include "model/FrameCanvas.h"
#include "model/GraphicsExtensions.h"

#include <QImage>
#include <algorithm>

namespace vy {

namespace {

// The box of a picture pasted at `at`, kept far inside the integer range.
QRect PasteBox(QPoint at, QSize size)
{
    return GraphicsExtensions::ClampedBox(
        at.x(), at.y(), int64_t(at.x()) + size.width() - 1, int64_t(at.y()) + size.height() - 1);
}

// Whether a picture of that size can be laid straight from itself: 32-bit
// colour, and no mask or an 8-bit one of the colour's size. Other depths are
// not copied into the overlay at all, and a mask that reaches past the colour
// or falls short of it lets the overlay's white show.
bool LaysStraight(const Picture& picture, QSize size)
{
    const QImage& image = picture.Image();
    return image.depth() == 32 && image.size() == size
        && (!picture.HasMask() || (picture.MaskOrNull().depth() == 8 && picture.MaskOrNull().size() == size));
}

// Lays the part of the picture pasted at `at` (overlay pixels) that falls in
// rect over the target, whose top left is the overlay's pixel tile. The
// picture has no mask or one of its own size (IsLonePaste and MakeParts see
// to it).
void LayPicture(QImage& target, const Picture& picture, QPoint at, const QRect& rect, QPoint tile)
{
    const QImage& image = picture.Image();
    const QRect part = GraphicsExtensions::BoxWithin(at.x(), at.y(), image.width(), image.height(), rect);
    if (part.isEmpty())
        return;
    // In the picture's pixels; part lies within the picture, so the
    // differences fit whatever at is.
    const QRect own(part.left() - at.x(), part.top() - at.y(), part.width(), part.height());
    GraphicsExtensions::LayThroughMask(
        target, image, picture.MaskOrNull(), own, part.left() - tile.x(), part.top() - tile.y());
}

} // namespace

void OverlayOp::Shapes::KeepColour(QRgb colour, double bleed)
{
    // A bleed keeps the colour's edge clear of the mask's by a margin far
    // beyond rounding.
    if (!(bleed > 0.0) || (!mShapes.empty() && colour != mColour))
        mOneColour = false;
    mColour = colour;
}

void OverlayOp::Shapes::AddBand(QPointF a, QPointF b, double width, double bleed, QRgb colour, QRgb maskGrey)
{
    KeepColour(colour, bleed);
    AddLine(a, b, width + bleed, bleed / 2.0, colour, RasterShapes::Edge::Solid, false);
    AddLine(a, b, width, 0.0, maskGrey, RasterShapes::Edge::Smooth, true);
}

void OverlayOp::Shapes::AddDot(QPointF c, double radius, double bleed, QRgb colour, QRgb maskGrey)
{
    KeepColour(colour, bleed);
    AddDisc(c, radius + bleed / 2.0, colour, RasterShapes::Edge::Solid, false);
    AddDisc(c, radius, maskGrey, RasterShapes::Edge::Smooth, true);
}

void OverlayOp::Shapes::AddLine(
    QPointF a, QPointF b, double width, double extend, QRgb value, RasterShapes::Edge edge, bool mask)
{
    Shape s;
    s.kind = Shape::Kind::Line;
    s.a = a;
    s.b = b;
    s.width = width;
    s.extend = extend;
    s.value = value;
    s.edge = edge;
    s.mask = mask;
    mKey.append(FrameOp::KeyWriter('l')
                    .Add(a.x())
                    .Add(a.y())
                    .Add(b.x())
                    .Add(b.y())
                    .Add(width)
                    .Add(extend)
                    .Add(unsigned(value))
                    .Add(int(edge))
                    .Add(mask)
                    .Take());
    mShapes.push_back(std::move(s));
}

void OverlayOp::Shapes::AddDisc(QPointF c, double radius, QRgb value, RasterShapes::Edge edge, bool mask)
{
    Shape s;
    s.kind = Shape::Kind::Disc;
    s.a = c;
    s.width = radius;
    s.value = value;
    s.edge = edge;
    s.mask = mask;
    mKey.append(
        FrameOp::KeyWriter('d').Add(c.x()).Add(c.y()).Add(radius).Add(unsigned(value)).Add(int(edge)).Add(mask).Take());
    mShapes.push_back(std::move(s));
}

void OverlayOp::Shapes::AddPaste(const PicturePtr& picture, QPoint at)
{
    if (!picture)
        return;
    mOneColour = false;
    Shape s;
    s.kind = Shape::Kind::Paste;
    s.at = at;
    s.size = picture->Image().size();
    s.picture = picture;
    // The picture is kept with the pass, so its address names it; the cache
    // keys tell a picture changed in place.
    mKey.append(FrameOp::KeyWriter('p')
                    .Add(picture.get())
                    .Add(int64_t(picture->Image().cacheKey()))
                    .Add(int64_t(picture->MaskOrNull().cacheKey()))
                    .Add(at.x())
                    .Add(at.y())
                    .Take());
    mShapes.push_back(std::move(s));
}

void OverlayOp::Shapes::AddPaste(QSize size, QPoint at, const QByteArray& key, std::vector<QRect> parts, PartMaker make)
{
    mOneColour = false;
    Shape s;
    s.kind = Shape::Kind::Paste;
    s.at = at;
    s.size = size;
    s.make = std::move(make);
    FrameOp::KeyWriter writer('m');
    writer.Add(key).Add(at.x()).Add(at.y()).Add(size.width()).Add(size.height());
    for (const QRect& part : parts)
        writer.Add(part.x()).Add(part.y()).Add(part.width()).Add(part.height());
    mKey.append(writer.Take());
    s.parts = std::move(parts);
    mShapes.push_back(std::move(s));
}

QRect OverlayOp::Shapes::Shape::PartBox(size_t part) const
{
    const QRect& p = parts[part];
    return GraphicsExtensions::ClampedBox(int64_t(at.x()) + p.left(), int64_t(at.y()) + p.top(),
        int64_t(at.x()) + p.right(), int64_t(at.y()) + p.bottom());
}

void OverlayOp::Shapes::Shape::MakeParts(const QRect& within) const
{
    if (!make)
        return;
    if (asked.size() != parts.size()) {
        asked.assign(parts.size(), 0);
        made.assign(parts.size(), nullptr);
    }
    std::vector<size_t> wanted;
    std::vector<QRect> boxes;
    for (size_t k = 0; k < parts.size(); ++k)
        if (!asked[k] && PartBox(k).intersects(within)) {
            wanted.push_back(k);
            boxes.push_back(parts[k]);
        }
    if (wanted.empty())
        return;
    const std::vector<PicturePtr> pictures = make(boxes);
    for (size_t i = 0; i < wanted.size(); ++i) {
        asked[wanted[i]] = 1;
        PicturePtr picture = i < pictures.size() ? pictures[i] : nullptr;
        // A part is laid straight from itself: one that is not what the
        // maker promises is not drawn at all, whichever way the pass is drawn.
        if (picture && !LaysStraight(*picture, boxes[i].size()))
            picture.reset();
        made[wanted[i]] = std::move(picture);
    }
}

QRect OverlayOp::Shapes::DrawShapes(QImage* colour, QImage& mask, QPoint origin) const
{
    QRect touched;
    for (const Shape& s : mShapes) {
        if (!colour && !s.mask)
            continue;
        switch (s.kind) {
        case Shape::Kind::Line:
            touched |= RasterShapes::FillLine(
                s.mask ? mask : *colour, s.a, s.b, s.width, s.extend, s.value, s.edge, origin);
            break;
        case Shape::Kind::Disc:
            touched |= RasterShapes::FillDisc(s.mask ? mask : *colour, s.a, s.width, s.value, s.edge, origin);
            break;
        case Shape::Kind::Paste:
            // 64 bits: a paste far off the overlay must not wrap round into it.
            if (s.picture) {
                touched |= GraphicsExtensions::PastePicture(
                    *colour, mask, *s.picture, int64_t(s.at.x()) - origin.x(), int64_t(s.at.y()) - origin.y())
                               .translated(origin);
                break;
            }
            s.MakeParts(QRect(origin, mask.size()));
            for (size_t k = 0; k < s.made.size(); ++k)
                if (const PicturePtr& part = s.made[k])
                    touched |= GraphicsExtensions::PastePicture(*colour, mask, *part,
                        int64_t(s.at.x()) + s.parts[k].left() - origin.x(),
                        int64_t(s.at.y()) + s.parts[k].top() - origin.y())
                                   .translated(origin);
            break;
        }
    }
    return touched;
}

QRect OverlayOp::Shapes::DrawInto(QImage& colour, QImage& mask, QPoint origin) const
{
    return DrawShapes(&colour, mask, origin);
}

void OverlayOp::Shapes::DrawMaskInto(QImage& mask, QPoint origin) const
{
    DrawShapes(nullptr, mask, origin);
}

bool OverlayOp::Shapes::IsLonePaste() const
{
    if (mShapes.size() != 1 || mShapes.front().kind != Shape::Kind::Paste)
        return false;
    const Shape& s = mShapes.front();
    // Its parts are checked as they are made; any other picture takes the
    // long way, which handles every depth and mask.
    return !s.picture || LaysStraight(*s.picture, s.picture->Image().size());
}

std::vector<QRect> OverlayOp::Shapes::PasteBoxes() const
{
    std::vector<QRect> boxes;
    for (const Shape& s : mShapes) {
        if (s.kind != Shape::Kind::Paste)
            continue;
        if (s.picture)
            boxes.push_back(PasteBox(s.at, s.size));
        for (size_t k = 0; k < s.parts.size(); ++k)
            boxes.push_back(s.PartBox(k));
    }
    return boxes;
}

void OverlayOp::Shapes::LayLonePaste(QImage& target, size_t box, const QRect& rect, QPoint tile) const
{
    const Shape& s = mShapes.front();
    if (s.picture) {
        LayPicture(target, *s.picture, s.at, rect, tile);
        return;
    }
    if (box >= s.parts.size())
        return;
    if (box >= s.asked.size() || !s.asked[box])
        s.MakeParts(s.PartBox(box));
    if (const PicturePtr& part = s.made[box]) {
        const int64_t left = int64_t(s.at.x()) + s.parts[box].left();
        const int64_t top = int64_t(s.at.y()) + s.parts[box].top();
        if (left <= INT32_MAX && top <= INT32_MAX) // else it lies past every overlay
            LayPicture(target, *part, QPoint(int(left), int(top)), rect, tile);
    }
}

void OverlayOp::Shapes::Make(const QRect& within) const
{
    for (const Shape& s : mShapes)
        s.MakeParts(within);
}

int64_t OverlayOp::Shapes::MakeBytes(const QRect& within) const
{
    int64_t bytes = 0;
    for (const Shape& s : mShapes)
        if (s.make)
            for (size_t k = 0; k < s.parts.size(); ++k)
                if ((k >= s.asked.size() || !s.asked[k]) && s.PartBox(k).intersects(within))
                    bytes += int64_t(s.parts[k].width()) * s.parts[k].height() * 5; // colour and mask
    return bytes;
}

void OverlayOp::Shapes::ReleaseMade() const
{
    for (const Shape& s : mShapes) {
        s.made.clear();
        s.asked.clear();
    }
}

std::vector<QRect> OverlayOp::Shapes::Bounds() const
{
    std::vector<QRect> bounds;
    for (const Shape& s : mShapes) {
        switch (s.kind) {
        case Shape::Kind::Line: {
            std::vector<QRect> bands = RasterShapes::LineBounds(s.a, s.b, s.width, s.extend);
            bounds.insert(bounds.end(), bands.begin(), bands.end());
            break;
        }
        case Shape::Kind::Disc:
            bounds.push_back(RasterShapes::DiscBounds(s.a, s.width));
            break;
        case Shape::Kind::Paste: {
            if (!s.picture) {
                for (size_t k = 0; k < s.parts.size(); ++k)
                    bounds.push_back(s.PartBox(k));
                break;
            }
            QRect box = PasteBox(s.at, s.size);
            if (s.picture->HasMask())
                box |= PasteBox(s.at, s.picture->MaskOrNull().size());
            bounds.push_back(box);
            break;
        }
        }
    }
    return bounds;
}

OverlayOp::OverlayOp(Shapes shapes, QRect laid, QSize tile)
    : mShapes(std::move(shapes))
    , mTile(tile)
{
    const int W = tile.width();
    const int H = tile.height();
    // Whole tiles only, as they are laid.
    QRect whole;
    if (W > 0 && H > 0 && laid.left() >= 0 && laid.top() >= 0 && laid.left() % W == 0 && laid.top() % H == 0) {
        const int64_t columns = laid.width() / W;
        const int64_t rows = laid.height() / H;
        if (columns >= 1 && rows >= 1)
            whole = QRect(laid.left(), laid.top(), int(std::min<int64_t>(columns * W, INT32_MAX - laid.left())),
                int(std::min<int64_t>(rows * H, INT32_MAX - laid.top())));
    }
    mLaid = whole;
    std::vector<QRect> folded;
    if (!whole.isEmpty()) {
        for (const QRect& box : mShapes.Bounds()) {
            const QRect part = box.intersected(whole);
            if (part.isEmpty())
                continue;
            mOverlayBounds += part;
            // Each tile's share of the box lands on the picture at its place within its tile.
            for (int i = part.left() / W; i <= part.right() / W; ++i)
                for (int j = part.top() / H; j <= part.bottom() / H; ++j) {
                    const QRect tileRect(i * W, j * H, W, H);
                    folded.push_back(part.intersected(tileRect).translated(-i * W, -j * H));
                }
        }
    }
    SetBounds(std::move(folded));
    SetKey(FrameOp::KeyWriter('O')
               .Add(whole.x())
               .Add(whole.y())
               .Add(whole.width())
               .Add(whole.height())
               .Add(W)
               .Add(H)
               .Add(mShapes.Key())
               .Take());
}

void OverlayOp::Draw(FrameCanvas& canvas, const QRegion* clip)
{
    if (mOverlayBounds.isEmpty())
        return;
    QImage& surface = canvas.Pixels();
    const QImage::Format format = surface.format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    QImage converted;
    QImage* target = &surface;
    if (!direct) {
        converted = surface.convertToFormat(QImage::Format_RGB32);
        target = &converted;
    }
    const QRegion area = clip ? clip->intersected(target->rect()) : QRegion(target->rect());
    if (mShapes.IsLonePaste())
        LayPaste(*target, area);
    else
        LayThroughScratch(canvas, *target, area);
    if (!direct)
        surface = converted.convertToFormat(format);
    mShapes.ReleaseMade();
}

void OverlayOp::LayPaste(QImage& target, const QRegion& area) const
{
    const int W = mTile.width();
    const int H = mTile.height();
    const QRect reach = mOverlayBounds.boundingRect();
    const std::vector<QRect> boxes = mShapes.PasteBoxes();
    bool made = false;
    // Tile by tile in the order they are laid: columns, then rows.
    for (int i = reach.left() / W; i <= reach.right() / W; ++i)
        for (int j = reach.top() / H; j <= reach.bottom() / H; ++j) {
            const QPoint corner(i * W, j * H);
            const QRect tile = QRect(corner, mTile).intersected(mLaid);
            for (size_t b = 0; b < boxes.size(); ++b) {
                const QRect piece = boxes[b].intersected(tile);
                if (piece.isEmpty())
                    continue;
                for (const QRect& rect : area.intersected(piece.translated(-corner))) {
                    // What is made when drawn is made at once, once it shows.
                    if (!made)
                        mShapes.Make(mLaid);
                    made = true;
                    mShapes.LayLonePaste(target, b, rect.translated(corner), corner);
                }
            }
        }
}

void OverlayOp::LayThroughScratch(FrameCanvas& canvas, QImage& target, const QRegion& area) const
{
    const int W = mTile.width();
    const int H = mTile.height();
    const QRect reach = mOverlayBounds.boundingRect();
    bool made = false;
    QImage colour, mask;
    for (const QRect& part : area) {
        // Tile by tile in the order they are laid: columns, then rows.
        for (int i = reach.left() / W; i <= reach.right() / W; ++i)
            for (int j = reach.top() / H; j <= reach.bottom() / H; ++j) {
                const QRegion shown = mOverlayBounds.intersected(part.translated(i * W, j * H));
                if (shown.isEmpty())
                    continue;
                // What is made when drawn is made at once, once it shows.
                if (!made)
                    mShapes.Make(mLaid);
                made = true;
                // The shapes are drawn once over the shown rectangles' box;
                // only those are cleared first and laid over the picture, and
                // whatever lands beside them in the box is never looked at.
                const QRect box = shown.boundingRect();
                const bool oneColour = mShapes.IsOneColour();
                canvas.Scratch(box.size(), colour, mask);
                for (const QRect& rect : shown) {
                    const QRect local = rect.translated(-box.topLeft());
                    if (!oneColour)
                        GraphicsExtensions::FillRectClipped(
                            colour, local.x(), local.y(), local.width(), local.height(), Qt::white);
                    GraphicsExtensions::FillRectClipped(
                        mask, local.x(), local.y(), local.width(), local.height(), Qt::white);
                }
                if (oneColour)
                    mShapes.DrawMaskInto(mask, box.topLeft());
                else
                    mShapes.DrawInto(colour, mask, box.topLeft());
                for (const QRect& rect : shown) {
                    const QRect local = rect.translated(-box.topLeft());
                    const int dx = rect.left() - i * W, dy = rect.top() - j * H;
                    if (oneColour)
                        GraphicsExtensions::LayColourThroughMask(target, mShapes.Colour(), mask, local, dx, dy);
                    else
                        GraphicsExtensions::LayThroughMask(target, colour, mask, local, dx, dy);
                }
            }
    }
}

} // namespace vy
