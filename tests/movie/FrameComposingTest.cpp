#include "model/Icon.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "tests/movie/MovieFakes.h"

#include "tests/support/ImageDifferences.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <map>
#include <random>
#include <sys/resource.h>

// The frame loop draws each frame over the one before in the same picture and
// draws again only where something changed. Every frame must be exactly the
// frame drawn whole, segment after segment, over a black picture.

using namespace vy;
using namespace vy::test;

namespace {

PicturePtr Backdrop(int width, int height)
{
    auto picture = Picture::Create(width, height);
    QImage& img = picture->Image();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(40 + x * 150 / width, 90 + y * 120 / height, (x / 16 + y / 16) % 2 ? 150 : 175));
    return picture;
}

std::shared_ptr<Icon> Arrow(int size)
{
    QImage argb(size, size, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    QPainter p(&argb);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow;
    arrow.moveTo(size / 2.0, 0);
    arrow.lineTo(size - 1, size - 1);
    arrow.lineTo(size / 2.0, size * 0.7);
    arrow.lineTo(1, size - 1);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(250, 140, 20));
    p.end();
    return std::make_shared<Icon>(Picture::FromImageWithAlpha(argb), TripSegment::kDefaultJetTrailAngle);
}

struct Movie
{
    FakeProjectWindow window;
    FxMovie& movie = *window.mMovie;

    Movie(int width, int height)
        : window(width, height, 20)
    {
        movie.hackBackSegment->mFrameBackdrop = Backdrop(width, height);
    }

    std::shared_ptr<TripSegment> AddTrip(const std::vector<QPoint>& points, int seed)
    {
        auto trip = TripSegment::Create(NewLayer(window, QStringLiteral("Layer %1").arg(seed)));
        int i = 0;
        for (const QPoint& p : points) {
            auto point = Point::Create(trip, p.x(), p.y());
            VYLabel& label = *point->mLabel;
            label.mFont = QStringLiteral("DejaVu Sans");
            label.SetFontSize(10 + (seed + i) % 9);
            label.mItalic = (seed + i) % 3 == 0;
            label.mUnderline = (seed + i) % 4 == 1;
            label.mOffsetY = -6;
            label.mShowPoint = (seed + i) % 5 != 2;
            if ((seed + i) % 4 != 3)
                label.mText = QStringLiteral("Stop %1-%2").arg(seed).arg(i);
            trip->mPoints.push_back(point);
            ++i;
        }
        trip->mIcon = Arrow(12 + seed % 3 * 6);
        trip->mColor = QColor::fromHsv((seed * 67) % 360, 220, 220);
        trip->mEffectSpeed = 200;
        return trip;
    }

    // What a frame is: every segment drawing itself over a black picture.
    QImage Whole(int frame)
    {
        const PicturePtr picture
            = Picture::Create(window.mCanvas.mTargetWidth, window.mCanvas.mTargetHeight, Qt::black);
        movie.hackBackSegment->LayerIthFrameOverImage(frame, *picture);
        movie.mMapKeySegment->LayerIthFrameOverImage(frame, *picture);
        for (const auto& layer : movie.Layers())
            if (layer->Enabled())
                for (const auto& segment : layer->mSegmentList)
                    segment->LayerIthFrameOverImage(frame, *picture);
        return picture->Image();
    }
};

// Draws the frames in the given order into one picture, each compared with
// the frame drawn whole; edits[frame] runs before that frame is drawn.
// Returns how many frames were drawn only in part.
int CheckFrames(Movie& m, const std::vector<int>& frames, const std::map<int, std::function<void()>>& edits = {})
{
    m.movie.CalculateMovieFrameCount();
    const PicturePtr picture
        = Picture::Create(m.window.mCanvas.mTargetWidth, m.window.mCanvas.mTargetHeight, Qt::black);
    int inPart = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (const auto edit = edits.find(int(i)); edit != edits.end()) {
            edit->second();
            m.movie.CalculateMovieFrameCount();
        }
        m.movie.DrawFrame(frames[i], *picture);
        if (!m.movie.GetFrameComposer().DrewWhole())
            ++inPart;
        const std::string differences = ImageDifferences(picture->Image(), m.Whole(frames[i]));
        EXPECT_TRUE(differences.empty()) << "frame " << frames[i] << " (step " << i << "): " << differences;
        if (!differences.empty())
            break;
    }
    return inPart;
}

std::vector<int> Frames(int first, int last)
{
    std::vector<int> frames;
    for (int f = first; f <= last; ++f)
        frames.push_back(f);
    return frames;
}

// Fading, staying and crossing trips with vehicles, labels and the map key.
void Trips(Movie& m)
{
    auto fading = m.AddTrip({ { 30, 60 }, { 200, 40 }, { 320, 200 }, { 150, 300 }, { 40, 150 } }, 1);
    fading->mFadeLength = 60;
    fading->mOpacity = 80;
    fading->mLegWidth = 8;
    auto staying = m.AddTrip({ { 400, 50 }, { 600, 100 }, { 500, 400 }, { 300, 420 }, { 650, 300 } }, 2);
    staying->mOpacity = 60;
    staying->mLegWidth = 5;
    staying->mStartFrame = 6;
    auto crossing = m.AddTrip({ { 10, 470 }, { 700, 10 }, { 710, 470 } }, 3);
    crossing->mOpacity = 100;
    crossing->mLegWidth = 12;
    crossing->mEffectSpeed = 500;
    crossing->mStartFrame = -4;
    m.movie.mMapKeySegment->mEnabled = true;
    m.movie.mMapKeySegment->mPosition->x = 500;
    m.movie.mMapKeySegment->mPosition->y = 200;
}

} // namespace

TEST(FrameComposing, FramesInOrderAreTheFramesDrawnWhole)
{
    Movie m(720, 480);
    Trips(m);
    const int count = m.movie.CalculateMovieFrameCount();
    const int inPart = CheckFrames(m, Frames(-3, count + 3));
    EXPECT_GT(inPart, count * 3 / 4) << "the frames after the first are drawn only where they change";
}

TEST(FrameComposing, RoutesAcrossTheScreensOfAMapThatWraps)
{
    Movie m(360, 240);
    m.window.mCanvas.mBackdropWrapsX = true;
    m.window.mCanvas.mBackdropWrapsY = true;
    auto fading = m.AddTrip({ { -100, 60 }, { 200, 140 }, { 500, 200 }, { 420, -50 }, { 800, 300 } }, 4);
    fading->mFadeLength = 120;
    fading->mLegWidth = 9;
    auto staying = m.AddTrip({ { 350, 230 }, { 380, 250 }, { -30, 100 }, { 360, 240 }, { 100, 100 } }, 5);
    staying->mOpacity = 55;
    staying->mLegWidth = 7;
    CheckFrames(m, Frames(0, m.movie.CalculateMovieFrameCount() + 2));
}

TEST(FrameComposing, FramesInAnyOrderAndRepeated)
{
    Movie m(480, 320);
    Trips(m);
    CheckFrames(m, { 0, 1, 2, 2, 2, 30, 29, 5, 60, 61, -2, 200, 199, 3, 3, 90, 91, 92 });
}

// An NTSC trip whose fading trail runs to a point six screens right and ten
// down and back: its far-off parts fold onto the frame, with the map
// wrapping or not, drawn in order, shuffled and repeated.
TEST(FrameComposing, AFadingTrailToAFarOffPoint)
{
    for (const bool wraps : { false, true }) {
        Movie m(720, 480);
        m.window.mCanvas.mBackdropWrapsX = wraps;
        m.window.mCanvas.mBackdropWrapsY = wraps;
        auto trip = m.AddTrip({ { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 6);
        trip->mFadeLength = 300;
        trip->mOpacity = 50;
        trip->mEffectSpeed = 2560;
        const int count = m.movie.CalculateMovieFrameCount();
        EXPECT_GT(CheckFrames(m, Frames(-1, count + 1)), count / 2) << "wraps " << wraps;
        std::vector<int> shuffled = Frames(0, count);
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        for (const int repeated : { 5, 5, 5, count / 2, count / 2, count, count })
            shuffled.push_back(repeated);
        CheckFrames(m, shuffled);
    }
}

TEST(FrameComposing, ChangesBetweenFramesShowAtTheNextFrame)
{
    Movie m(720, 480);
    Trips(m);
    const auto trips = m.movie.GetAllTripSegments(0, false);
    const std::map<int, std::function<void()>> edits {
        { 3, [&] { trips[1]->mPoints[0]->x += 40; } },
        { 5, [&] { trips[0]->mPoints[0]->mLabel->mText = QStringLiteral("Renamed\rin two lines"); } },
        { 7, [&] { trips[2]->mColor = Qt::cyan; } },
        { 9, [&] { m.movie.Layers()[0]->SetEnabled(false); } },
        { 11, [&] { m.movie.Layers()[0]->SetEnabled(true); } },
        { 13, [&] { m.movie.mMapKeySegment->mPosition->mLabel->SetFontSize(30); } },
        { 15, [&] { trips[1]->mIcon = Arrow(30); } },
        { 17, [&] { QPainter(&m.movie.hackBackSegment->mFrameBackdrop->Image()).fillRect(0, 0, 50, 50, Qt::red); } },
        { 19, [&] { trips[2]->mLegWidth = 3; } },
        { 21, [&] { m.movie.mMapKeySegment->mEnabled = false; } },
        { 23, [&] { trips[0]->mPoints[2]->mLabel->mShowPoint = !trips[0]->mPoints[2]->mLabel->mShowPoint; } },
        { 25, [&] { m.window.mCanvas.mBackdropWrapsX = true; } },
    };
    CheckFrames(m, Frames(20, 60), edits);
}

TEST(FrameComposing, ASegmentThatDrawsItselfIsDrawnWholeWithTheRest)
{
    Movie m(160, 90);
    Trips(m);
    RecordingSegment::Create(NewLayer(m.window, QStringLiteral("Own")), 2, 10);
    EXPECT_EQ(CheckFrames(m, Frames(0, 12)), 0);
}

namespace {

// Bytes the heap holds now (small blocks and mapped ones).
int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks) + int64_t(info.hblkhd);
}

int64_t PeakResidentBytes()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_maxrss) * 1024;
}

} // namespace

// Routes that reach far beyond the frame on a map that wraps (every screen
// from three to the left to three to the right, and as far up and down):
// the trips' overlays would cover 7 x 7 screens each, 85 MB a trip at this
// frame size. Drawing is done in parts, in room of one frame at most,
// so memory does not grow with the number of trips.
TEST(FrameComposing, MemoryForDrawingDoesNotGrowWithTheNumberOfTrips)
{
    Movie m(720, 480);
    m.window.mCanvas.mBackdropWrapsX = true;
    m.window.mCanvas.mBackdropWrapsY = true;
    for (int t = 0; t < 60; ++t) {
        auto trip = m.AddTrip({ { -3 * 720 + t, 100 }, { 300, -3 * 480 + t }, { 4 * 720 - 5, 200 + t },
                                  { 400, 4 * 480 - 5 }, { 100 + t, 100 } },
            t);
        trip->mFadeLength = t % 2 ? -1 : 50;
    }
    const int count = m.movie.CalculateMovieFrameCount();
    const PicturePtr picture = Picture::Create(720, 480, Qt::black);
    const int64_t heapBefore = HeapInUse();
    const int64_t peakBefore = PeakResidentBytes();
    for (const int frame : { 0, count / 2, count / 2 + 1, count })
        m.movie.DrawFrame(frame, *picture);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine (256 MB) and pads every block: "
                    "the figures measure it, not the drawing";
#endif
    constexpr int64_t mb = 1024 * 1024;
    EXPECT_LT(HeapInUse() - heapBefore, 64 * mb);
    EXPECT_LT(PeakResidentBytes() - peakBefore, 256 * mb);
}
