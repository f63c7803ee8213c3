#include "stock/StockPictures.h"

#include <QColor>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <array>
#include <cmath>

// Resources compiled into a static library are registered only when asked.
static void InitStockResources()
{
    Q_INIT_RESOURCE(stock);
}

namespace vy {

namespace {

enum class Kind {
    Vehicle, // an SVG drawing: colour picture with its mask, dark under hidden pixels
    Colour, // an SVG drawing: colour picture with its mask, white under hidden pixels
    Mask, // an SVG drawing: its grey mask alone
    Photo, // a JPEG picture
    Splash, // composed from the map, the jet and a title
};

// Every stock picture: accessor name, kind, resource file, default size and the
// palette that fills the drawing's colour slots ("{A}", "{A-light}", "{A-dark}").
// Variants of one drawing share its outline, so one mask serves all of them.
#define VY_STOCK_PICTURES(X)                                                                                           \
    X(TheVoyentEffectSplash, Splash, "", 600, 450, "")                                                                 \
    X(VYOKPro, Splash, "", 600, 400, "")                                                                               \
    X(USCanadaMexicoHD, Photo, "maps/US_Canada_Mexico.jpg", 1920, 1080, "")                                            \
    X(USCanadaMexicoNTSC, Photo, "maps/US_Canada_Mexico1.jpg", 720, 480, "")                                           \
    X(AddLayer, Colour, "svg/layer-add.svg", 11, 11, "")                                                               \
    X(RemoveLayer, Colour, "svg/layer-remove.svg", 11, 11, "")                                                         \
    X(eyeButton, Colour, "svg/eye-open.svg", 16, 14, "")                                                               \
    X(eyeButtonOff, Colour, "svg/eye-closed.svg", 16, 14, "")                                                          \
    X(JetPlaneImage, Vehicle, "svg/propeller-plane.svg", 64, 64, "A=#f3f1ea B=#1f5fbf")                                \
    X(JetPlaneMask, Mask, "svg/propeller-plane.svg", 64, 64, "A=#f3f1ea B=#1f5fbf")                                    \
    X(CarImage, Vehicle, "svg/classic-car.svg", 64, 64, "A=#f2b632")                                                   \
    X(CarMask, Mask, "svg/classic-car.svg", 64, 64, "A=#f2b632")                                                       \
    X(CruiseShipImage, Vehicle, "svg/cruise-ship.svg", 64, 64, "A=#f6f5f0 B=#1d4e89")                                  \
    X(CruiseShipMask, Mask, "svg/cruise-ship.svg", 64, 64, "A=#f6f5f0 B=#1d4e89")                                      \
    X(VanImage, Vehicle, "svg/van.svg", 64, 64, "A=#2a9d8f B=#f4f1e8")                                                 \
    X(VanMask, Mask, "svg/van.svg", 64, 64, "A=#2a9d8f B=#f4f1e8")                                                     \
    X(TrainImage, Vehicle, "svg/train.svg", 128, 48, "A=#c8323a B=#e9ecef")                                            \
    X(TrainMask, Mask, "svg/train.svg", 128, 48, "A=#c8323a B=#e9ecef")                                                \
    X(JetMask, Mask, "svg/jet.svg", 128, 128, "A=#d32f2f B=#f4f4f0")                                                   \
    X(CarMaskNew, Mask, "svg/car.svg", 128, 128, "A=#c62828")                                                          \
    X(JetRedBlue, Vehicle, "svg/jet.svg", 128, 128, "A=#d32f2f B=#2f6fc4")                                             \
    X(JetGreenBlue, Vehicle, "svg/jet.svg", 128, 128, "A=#2e8b57 B=#2f6fc4")                                           \
    X(JetBlueSilver, Vehicle, "svg/jet.svg", 128, 128, "A=#1f5fbf B=#c3c9d0")                                          \
    X(JetRedWhite, Vehicle, "svg/jet.svg", 128, 128, "A=#d32f2f B=#f4f4f0")                                            \
    X(JetBlueRed, Vehicle, "svg/jet.svg", 128, 128, "A=#1f5fbf B=#d94040")                                             \
    X(JetBlueGreen, Vehicle, "svg/jet.svg", 128, 128, "A=#1f5fbf B=#3a9d66")                                           \
    X(JetGreenWhite, Vehicle, "svg/jet.svg", 128, 128, "A=#2e8b57 B=#f4f4f0")                                          \
    X(CarTan, Vehicle, "svg/car.svg", 128, 128, "A=#d2b48c")                                                           \
    X(CarRed, Vehicle, "svg/car.svg", 128, 128, "A=#c62828")                                                           \
    X(CarSilver, Vehicle, "svg/car.svg", 128, 128, "A=#b7bec6")                                                        \
    X(CarWhite, Vehicle, "svg/car.svg", 128, 128, "A=#f3f3ef")                                                         \
    X(CarGreen, Vehicle, "svg/car.svg", 128, 128, "A=#2e7d32")                                                         \
    X(CarBlue, Vehicle, "svg/car.svg", 128, 128, "A=#1e63b5")                                                          \
    X(CarBlack, Vehicle, "svg/car.svg", 128, 128, "A=#33373d")                                                         \
    X(favs_heart, Colour, "svg/button-heart.svg", 21, 21, kButtonNormal)                                               \
    X(favs_heart_over, Colour, "svg/button-heart.svg", 21, 21, kButtonOver)                                            \
    X(favs_heart_down, Colour, "svg/button-heart.svg", 21, 21, kButtonDown)                                            \
    X(favs_heart_disabled, Colour, "svg/button-heart.svg", 21, 21, kButtonDisabled)                                    \
    X(left_arrow, Colour, "svg/button-left.svg", 21, 21, kButtonNormal)                                                \
    X(left_arrow_over, Colour, "svg/button-left.svg", 21, 21, kButtonOver)                                             \
    X(left_arrow_down, Colour, "svg/button-left.svg", 21, 21, kButtonDown)                                             \
    X(left_arrow_disabled, Colour, "svg/button-left.svg", 21, 21, kButtonDisabled)                                     \
    X(right_arrow, Colour, "svg/button-right.svg", 21, 21, kButtonNormal)                                              \
    X(right_arrow_over, Colour, "svg/button-right.svg", 21, 21, kButtonOver)                                           \
    X(right_arrow_down, Colour, "svg/button-right.svg", 21, 21, kButtonDown)                                           \
    X(right_arrow_disabled, Colour, "svg/button-right.svg", 21, 21, kButtonDisabled)                                   \
    X(up_arrow, Colour, "svg/button-up.svg", 21, 21, kButtonNormal)                                                    \
    X(up_arrow_over, Colour, "svg/button-up.svg", 21, 21, kButtonOver)                                                 \
    X(up_arrow_down, Colour, "svg/button-up.svg", 21, 21, kButtonDown)                                                 \
    X(up_arrow_disabled, Colour, "svg/button-up.svg", 21, 21, kButtonDisabled)                                         \
    X(mac_folder_image, Colour, "svg/folder.svg", 16, 16, "")                                                          \
    X(mac_folder_mask, Mask, "svg/folder.svg", 16, 16, "")                                                             \
    X(file_image, Colour, "svg/file.svg", 16, 16, "")                                                                  \
    X(file_mask, Mask, "svg/file.svg", 16, 16, "")                                                                     \
    X(vyop_image, Colour, "svg/project.svg", 16, 16, "")

// The four looks of a browser button: face gradient, edge and symbol colours.
#define kButtonNormal "face=#fbfbfa shade=#dcdde0 edge=#9a9ea6 glyph=#3b4048"
#define kButtonOver "face=#f4f8fd shade=#cfe0f3 edge=#6f94c4 glyph=#1f4f8f"
#define kButtonDown "face=#c9d6e6 shade=#e4ebf3 edge=#5b7aa3 glyph=#17375f"
#define kButtonDisabled "face=#f7f7f6 shade=#ebebec edge=#c8cacd glyph=#b9bcc1"

enum class Id {
#define VY_STOCK_ID(name, kind, file, w, h, palette) name,
    VY_STOCK_PICTURES(VY_STOCK_ID)
#undef VY_STOCK_ID
        Count
};

struct Entry
{
    const char* name;
    Kind kind;
    const char* file;
    int width;
    int height;
    const char* palette;
};

constexpr Entry kEntries[] = {
#define VY_STOCK_ENTRY(name, kind, file, w, h, palette) { #name, Kind::kind, file, w, h, palette },
    VY_STOCK_PICTURES(VY_STOCK_ENTRY)
#undef VY_STOCK_ENTRY
};
static_assert(std::size(kEntries) == size_t(Id::Count));

// Dark outline of the drawings. It is also the colour under a vehicle's hidden
// pixels, so an icon scaled apart from its mask blends into its outline, not
// into a halo; the small interface pictures have white there instead.
constexpr QRgb kOutline = 0xff1d232b;

void EnsureResources()
{
    static bool done = false;
    if (!done) {
        InitStockResources();
        done = true;
    }
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The drawing's text with its colour slots filled; empty when a slot stays
// unfilled or the file is missing, so a palette mistake fails loudly in tests.
QByteArray FilledSvg(const QString& file, const QString& palette)
{
    EnsureResources();
    QFile f(QStringLiteral(":/stock/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    QStringList entries = palette.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    entries << QStringLiteral("outline=%1").arg(QColor(kOutline).name());
    for (const QString& entry : entries) {
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        const QColor base(entry.section(QLatin1Char('='), 1));
        if (key.isEmpty() || !base.isValid())
            return {};
        // Light and dark shades give the drawings their rounded look.
        text.replace(QLatin1Char('{') + key + QStringLiteral("-light}"), Mix(base, Qt::white, 0.35).name());
        text.replace(QLatin1Char('{') + key + QStringLiteral("-dark}"), Mix(base, Qt::black, 0.28).name());
        text.replace(QLatin1Char('{') + key + QLatin1Char('}'), base.name());
    }
    static const QRegularExpression unfilled(QStringLiteral("\\{[A-Za-z-]+\\}"));
    if (text.contains(unfilled))
        return {};
    return text.toUtf8();
}

// The drawing rendered into a transparent picture of the given size.
QImage RenderSvg(const QString& file, const QString& palette, int width, int height)
{
    const QByteArray svg = FilledSvg(file, palette);
    if (svg.isEmpty() || !Picture::SizeIsSane(width, height))
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

// Colour with its true (un-premultiplied) colour up to the edge, mask from coverage.
PicturePtr ColourWithMask(const QImage& rendered, QRgb hidden)
{
    if (rendered.isNull())
        return nullptr;
    const QImage argb = rendered.convertToFormat(QImage::Format_ARGB32);
    PicturePtr pic = Picture::Create(argb.width(), argb.height(), QColor(hidden));
    if (!pic || pic->Mask().isNull())
        return nullptr;
    QImage& mask = pic->Mask();
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(pic->Image().scanLine(y));
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(src[x]);
            if (alpha > 0)
                dst[x] = src[x] | 0xff000000u;
            m[x] = uchar(255 - alpha);
        }
    }
    return pic;
}

// The grey mask alone, as a picture: black where the drawing covers.
PicturePtr MaskPicture(const QImage& rendered)
{
    if (rendered.isNull())
        return nullptr;
    PicturePtr pic = Picture::Create(rendered.width(), rendered.height(), Qt::white);
    if (!pic)
        return nullptr;
    for (int y = 0; y < rendered.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(pic->Image().scanLine(y));
        for (int x = 0; x < rendered.width(); ++x) {
            const int grey = 255 - qAlpha(src[x]);
            dst[x] = qRgb(grey, grey, grey);
        }
    }
    return pic;
}

PicturePtr LoadPhoto(const QString& file, int width, int height)
{
    EnsureResources();
    QImage image(QStringLiteral(":/stock/") + file);
    if (image.isNull() || !Picture::SizeIsSane(width, height))
        return nullptr;
    if (image.size() != QSize(width, height))
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Picture::FromImage(image);
}

// Splash backdrop: a card with the built-in map and a jet on its way, the
// program's name above the text panel. The right half stays light and calm for
// the window's texts (description, credits, version).
PicturePtr ComposeSplash(int width, int height)
{
    PicturePtr pic = Picture::Create(width, height, Qt::white);
    const PicturePtr map = USCanadaMexicoHD();
    if (!pic || !map)
        return nullptr;
    // Laid out 600 pixels wide; the height decides how tall the card is.
    const double scale = width / 600.0;
    QPainter p(&pic->Image());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    const double h = height / scale;

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xe4, 0xef, 0xf8));
    sky.setColorAt(1, QColor(0xfb, 0xfc, 0xfd));
    p.fillRect(QRectF(0, 0, 600, h), sky);

    // Title along the top.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1d, 0x3a, 0x5f));
    p.drawText(QRectF(24, 14, 420, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Voyent Zozovo Vor"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(0x4a, 0x5d, 0x73));
    p.drawText(
        QRectF(26, 52, 420, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Travel movies from your maps"));

    // The map card: the contiguous states, with a soft shadow and a white rim.
    const QRectF card(22, 86, 268, h - 86 - 22);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 14, 14);
    p.fillPath(cardPath.translated(0, 3), QColor(20, 40, 70, 40));
    p.save();
    p.setClipPath(cardPath);
    const double sourceHeight = 860;
    const double sourceWidth = sourceHeight * card.width() / card.height();
    p.drawImage(card, map->Image(), QRectF(900 - sourceWidth / 2, 70, sourceWidth, sourceHeight));
    p.restore();
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cardPath);

    // A dashed route across the card and the jet travelling along it.
    QPainterPath route;
    const QPointF start(card.left() + 48, card.bottom() - 56);
    const QPointF end(card.right() - 50, card.top() + 58);
    route.moveTo(start);
    route.cubicTo(
        QPointF(card.left() + 60, card.top() + 120), QPointF(card.center().x() + 10, card.bottom() - 30), end);
    p.setPen(QPen(QColor(0xd3, 0x2f, 0x2f), 3.5, Qt::DashLine, Qt::RoundCap));
    p.drawPath(route);
    for (const QPointF& dot : { start, end }) {
        p.setPen(QPen(Qt::white, 2.5));
        p.setBrush(QColor(0xd3, 0x2f, 0x2f));
        p.drawEllipse(dot, 6.5, 6.5);
    }
    const double at = 0.6;
    const QPointF pos = route.pointAtPercent(at);
    // Degrees counter-clockwise from 3 o'clock; the jet's nose points up in its picture.
    const double angle = route.angleAtPercent(at);
    const PicturePtr jet = RenderStockPicture(QStringLiteral("JetRedWhite"), 128, 128);
    if (jet) {
        p.save();
        p.translate(pos);
        p.rotate(90 - angle);
        p.drawImage(QRectF(-32, -32, 64, 64), jet->ToArgb());
        p.restore();
    }
    p.end();
    return pic;
}

PicturePtr Build(const Entry& entry, int width, int height)
{
    switch (entry.kind) {
    case Kind::Vehicle:
        return ColourWithMask(
            RenderSvg(QLatin1String(entry.file), QLatin1String(entry.palette), width, height), kOutline);
    case Kind::Colour:
        return ColourWithMask(
            RenderSvg(QLatin1String(entry.file), QLatin1String(entry.palette), width, height), 0xffffffff);
    case Kind::Mask:
        return MaskPicture(RenderSvg(QLatin1String(entry.file), QLatin1String(entry.palette), width, height));
    case Kind::Photo:
        return LoadPhoto(QLatin1String(entry.file), width, height);
    case Kind::Splash:
        return Picture::SizeIsSane(width, height) ? ComposeSplash(width, height) : nullptr;
    }
    return nullptr;
}

// One slot per picture; a slot fills on the first successful build and is then
// handed out for the rest of the run.
PicturePtr Cached(Id id)
{
    static std::array<PicturePtr, size_t(Id::Count)> cache;
    PicturePtr& slot = cache[size_t(id)];
    if (!slot) {
        const Entry& entry = kEntries[size_t(id)];
        slot = Build(entry, entry.width, entry.height);
    }
    return slot;
}

std::shared_ptr<QCursor>& CursorSlot()
{
    static std::shared_ptr<QCursor> cursor;
    return cursor;
}

// A cursor holds a pixmap, which must go before the Gui application does.
void ReleaseCursor()
{
    CursorSlot().reset();
}

} // namespace

PicturePtr RenderStockPicture(const QString& name, int width, int height)
{
    for (const Entry& entry : kEntries) {
        if (name == QLatin1String(entry.name))
            return Build(entry, width, height);
    }
    return nullptr;
}

#define VY_STOCK_ACCESSOR(name, kind, file, w, h, palette)                                                             \
    PicturePtr name()                                                                                                  \
    {                                                                                                                  \
        return Cached(Id::name);                                                                                       \
    }
VY_STOCK_PICTURES(VY_STOCK_ACCESSOR)
#undef VY_STOCK_ACCESSOR

// The frames tools/make-maps.sh draws the two maps in: the same heights of
// land, the HD map wider east and west for its 16:9 frame. 10 and 4.44 km
// per pixel on both axes, so neither map is stretched.
MapArea USCanadaMexicoHDArea()
{
    return { -3866.667, 4666.667, -2800.0, 2000.0 };
}

MapArea USCanadaMexicoNTSCArea()
{
    return { -3200.0, 4000.0, -2800.0, 2000.0 };
}

std::shared_ptr<QCursor> NewPointCursor()
{
    std::shared_ptr<QCursor>& cursor = CursorSlot();
    if (cursor || !qGuiApp)
        return cursor;
    // Drawn at the screen's pixel density so the cross hair stays sharp.
    const qreal ratio = std::max<qreal>(1.0, qGuiApp->devicePixelRatio());
    const int side = int(std::ceil(32 * ratio));
    const QImage image = RenderSvg(QStringLiteral("svg/cursor-new-point.svg"), QString(), side, side);
    if (image.isNull())
        return nullptr;
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    cursor = std::make_shared<QCursor>(pixmap, 11, 11);
    qAddPostRoutine(ReleaseCursor);
    return cursor;
}

} // namespace vy
