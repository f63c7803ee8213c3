#include "model/OverlayOp.h"
#include "model/FrameCanvas.h"
#include "tests/support/ReferenceFrame.h"

#include <QImage>
#include <gtest/gtest.h>
#include <random>

using namespace vy;

namespace {

constexpr int kTileW = 40;
constexpr int kTileH = 30;
// An overlay of three tiles across and two down.
const QSize kOverlay(3 * kTileW, 2 * kTileH);

QImage Frame()
{
    QImage frame(kTileW, kTileH, QImage::Format_RGB32);
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x)
            frame.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 200 : 30));
    return frame;
}

// A picture of random colours; its mask random greys (with whole black and
// white among them) of maskSize, none when maskSize is empty.
PicturePtr RandomPicture(std::mt19937& rng, QSize size, QSize maskSize)
{
    PicturePtr picture = Picture::Create(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture->Image().setPixel(x, y, rng() | 0xFF000000u);
    if (maskSize.isEmpty())
        return picture;
    QImage mask(maskSize, QImage::Format_Grayscale8);
    for (int y = 0; y < maskSize.height(); ++y)
        for (int x = 0; x < maskSize.width(); ++x) {
            const unsigned r = rng() % 4;
            mask.scanLine(y)[x] = uchar(r == 0 ? 0 : r == 1 ? 255 : rng() % 256);
        }
    picture->SetMask(mask);
    return picture;
}

// The pixels of pasting the pictures into a white overlay of their own and
// laying it over the frame, tile by tile.
QImage ThroughWholeOverlay(const std::vector<std::pair<PicturePtr, QPoint>>& pastes, const QImage& frame)
{
    test::ReferenceOverlay overlay;
    overlay.mImage = Picture::Create(kOverlay.width(), kOverlay.height());
    overlay.MakePristine();
    for (const auto& [picture, at] : pastes)
        overlay.CopyImage(*picture, at.x(), at.y());
    QImage out = frame.copy();
    overlay.DrawOnBackground(&out);
    return out;
}

QImage ThroughOverlayOp(OverlayOp::Shapes pass, const QImage& frame, const QRegion* clip = nullptr)
{
    QImage out = frame.copy();
    FrameCanvas canvas(out);
    OverlayOp(std::move(pass), QRect(QPoint(0, 0), kOverlay), frame.size()).Draw(canvas, clip);
    return out;
}

} // namespace

// A pass of one picture is laid straight from it; a pass of two goes through
// the scratch overlay. Both give the pixels of the whole overlay, for
// pictures with no mask, a mask of their size, and masks that reach past the
// colour or fall short of it, wherever they lie on the tiles.
TEST(OverlayOp, PastedPicturesGiveThePixelsOfAWholeOverlay)
{
    std::mt19937 rng(11);
    const QImage frame = Frame();
    enum class MaskKind { None, Same, Larger, Smaller };
    for (int round = 0; round < 200; ++round) {
        const QSize size(1 + int(rng() % 50), 1 + int(rng() % 40));
        QSize maskSize;
        switch (MaskKind(round % 4)) {
        case MaskKind::None:
            break;
        case MaskKind::Same:
            maskSize = size;
            break;
        case MaskKind::Larger:
            maskSize = size + QSize(1 + int(rng() % 9), 1 + int(rng() % 9));
            break;
        case MaskKind::Smaller:
            maskSize = QSize(1 + int(rng() % size.width()), 1 + int(rng() % size.height()));
            break;
        }
        const PicturePtr picture = RandomPicture(rng, size, maskSize);
        const QPoint at(int(rng() % 160) - 30, int(rng() % 100) - 30);
        const PicturePtr second = RandomPicture(rng, QSize(7, 5), QSize(7, 5));
        const QPoint secondAt(int(rng() % 120), int(rng() % 60));

        OverlayOp::Shapes one;
        one.AddPaste(picture, at);
        ASSERT_EQ(ThroughOverlayOp(std::move(one), frame), ThroughWholeOverlay({ { picture, at } }, frame))
            << "round " << round;
        OverlayOp::Shapes two;
        two.AddPaste(picture, at);
        two.AddPaste(second, secondAt);
        ASSERT_EQ(ThroughOverlayOp(std::move(two), frame),
            ThroughWholeOverlay({ { picture, at }, { second, secondAt } }, frame))
            << "round " << round;
    }
}

// A picture made in parts when the pass is drawn, drawn only inside a clip:
// the pixels of the whole picture there (its mask white outside the parts),
// the frame untouched elsewhere, the parts made at once; parts that cannot be
// made draw nothing.
TEST(OverlayOp, APictureMadeInPartsLaidInAClipGivesThoseOfAWholeOverlayThere)
{
    std::mt19937 rng(5);
    const QImage frame = Frame();
    const PicturePtr picture = RandomPicture(rng, QSize(70, 45), QSize(70, 45));
    const std::vector<QRect> parts = { { 0, 0, 70, 10 }, { 5, 10, 40, 20 }, { 0, 30, 70, 15 } };
    const QRegion shown = QRegion(parts[0]) + QRegion(parts[1]) + QRegion(parts[2]);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x)
            if (!shown.contains(QPoint(x, y)))
                picture->Mask().scanLine(y)[x] = 255;
    const QPoint at(-10, 5);
    int made = 0;
    const auto make = [&](const std::vector<QRect>& boxes) {
        ++made;
        std::vector<PicturePtr> pictures;
        for (const QRect& box : boxes) {
            pictures.push_back(Picture::FromImage(picture->Image().copy(box)));
            pictures.back()->SetMask(picture->MaskOrNull().copy(box));
        }
        return pictures;
    };
    const QImage whole = ThroughWholeOverlay({ { picture, at } }, frame);
    const QRegion clip = QRegion(3, 2, 20, 11) + QRegion(25, 15, 10, 14);
    for (const bool withDot : { false, true }) {
        SCOPED_TRACE(withDot ? "with a dot beside" : "alone");
        made = 0;
        OverlayOp::Shapes pass;
        pass.AddPaste(picture->Image().size(), at, "made", parts, make);
        // Another shape makes the pass go through the overlay's scratch room.
        if (withDot)
            pass.AddDot(QPointF(100, 50), 3.0, 2.0, qRgb(0, 0, 255), qRgb(0, 0, 0));
        const QImage drawn = ThroughOverlayOp(std::move(pass), frame, &clip);
        EXPECT_EQ(made, 1);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                ASSERT_EQ(drawn.pixel(x, y), clip.contains(QPoint(x, y)) ? whole.pixel(x, y) : frame.pixel(x, y))
                    << x << "," << y;
    }

    OverlayOp::Shapes unmade;
    unmade.AddPaste(QSize(20, 20), QPoint(5, 5), "unmade", { QRect(0, 0, 20, 20) },
        [](const std::vector<QRect>& boxes) { return std::vector<PicturePtr>(boxes.size()); });
    EXPECT_EQ(ThroughOverlayOp(std::move(unmade), frame), frame);
}
