#include "model/Icon.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "tests/model/TextWriter.h"
#include "tests/movie/MovieFakes.h"

#include "tests/support/ChildTest.h"
#include "tests/support/ImageDifferences.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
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
        movie.GetBackgroundSegment()->mFrameBackdrop = Backdrop(width, height);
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
        movie.GetBackgroundSegment()->LayerIthFrameOverImage(frame, *picture);
        movie.GetMapKeySegment()->LayerIthFrameOverImage(frame, *picture);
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
    m.movie.GetMapKeySegment()->mEnabled = true;
    m.movie.GetMapKeySegment()->mPosition->x = 500;
    m.movie.GetMapKeySegment()->mPosition->y = 200;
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
// down and back: its far-off parts fold onto the frame where the map wraps,
// with the fade shorter than the legs or longer (the whole trail shows),
// drawn in order, shuffled and repeated.
TEST(FrameComposing, AFadingTrailToAFarOffPoint)
{
    for (const int fade : { 300, 5000, 10000 })
        for (const bool wraps : { false, true }) {
            SCOPED_TRACE(testing::Message() << "fade " << fade << ", wraps " << wraps);
            Movie m(720, 480);
            m.window.mCanvas.mBackdropWrapsX = wraps;
            m.window.mCanvas.mBackdropWrapsY = wraps;
            auto trip = m.AddTrip({ { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 6);
            trip->mFadeLength = fade;
            trip->mOpacity = 50;
            trip->mEffectSpeed = 2560;
            const int count = m.movie.CalculateMovieFrameCount();
            const int inPart = CheckFrames(m, Frames(-1, count + 1));
            if (fade == 300) {
                EXPECT_GT(inPart, count / 2);
            }
            std::vector<int> shuffled = Frames(0, count);
            std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
            for (const int repeated : { 5, 5, 5, count / 2, count / 2, count, count })
                shuffled.push_back(repeated);
            CheckFrames(m, shuffled);
        }
}

// A fade longer than the far-off legs shows the whole trail, a thin band
// slanting across screens: each frame makes pictures of that band only, not
// of the box of screens it spans (95 MB at the end of the first leg).
TEST(FrameComposing, AFadeLongerThanFarOffLegsMakesPicturesOfTheTrailAlone)
{
    Movie m(720, 480);
    m.window.mCanvas.mBackdropWrapsX = true;
    m.window.mCanvas.mBackdropWrapsY = true;
    auto trip = m.AddTrip({ { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 6);
    trip->mFadeLength = 10000;
    trip->mOpacity = 50;
    trip->mEffectSpeed = 2560;
    const int count = m.movie.CalculateMovieFrameCount();
    int64_t largest = 0;
    for (int frame = 0; frame < count; ++frame) {
        FrameOps ops;
        trip->RecordFrame(frame, QSize(720, 480), ops);
        for (const FrameOpPtr& op : ops)
            largest = std::max(largest, op->PrepareBytes());
    }
    EXPECT_GT(largest, 0);
    EXPECT_LT(largest, int64_t(8) * 1024 * 1024);
}

// A leg from the frame's middle to beyond each edge, with each wrap setting:
// what lies beyond the edge (trail, way point, vehicle) folds onto the
// opposite edge only along an axis on which the map wraps; on one that does
// not, that side of the frame keeps the map alone in every frame. Frames
// drawn over the previous one are the frames drawn whole.
TEST(FrameComposing, ALegBeyondAnEdgeFoldsOntoTheOppositeEdgeOnlyWhereTheMapWraps)
{
    struct Edge
    {
        const char* name;
        QPoint far; // the leg runs from (360, 240) to here
        bool across; // beyond a left or right edge
        QRect opposite; // where only the fold can land
        QPoint onFrame; // a pixel of the leg on the frame
    };
    const Edge edges[] = {
        { "left", { -300, 240 }, true, { 390, 0, 330, 480 }, { 200, 240 } },
        { "right", { 1000, 240 }, true, { 0, 0, 330, 480 }, { 500, 240 } },
        { "top", { 360, -200 }, false, { 0, 270, 720, 210 }, { 360, 100 } },
        { "bottom", { 360, 700 }, false, { 0, 0, 720, 210 }, { 360, 400 } },
    };
    const QRgb red = qRgb(255, 0, 0);
    for (const Edge& edge : edges)
        for (const int wraps : { 0, 1, 2, 3 }) // none, horizontal, vertical, both
            for (const bool fading : { false, true }) {
                SCOPED_TRACE(testing::Message() << edge.name << ", wraps " << wraps << (fading ? ", fading" : ""));
                Movie m(720, 480);
                m.window.mCanvas.mBackdropWrapsX = wraps & 1;
                m.window.mCanvas.mBackdropWrapsY = wraps & 2;
                auto trip = m.AddTrip({ { 360, 240 }, edge.far }, 7);
                for (const auto& point : trip->mPoints) {
                    point->mLabel->mText.clear();
                    point->mLabel->mShowPoint = true;
                }
                trip->mColor = Qt::red;
                trip->mOpacity = 100;
                trip->mLegWidth = 8;
                trip->mFadeLength = fading ? 60 : -1;
                trip->mEffectSpeed = 400;
                const bool folds = edge.across ? (wraps & 1) : (wraps & 2);
                const QImage backdrop = m.movie.GetBackgroundSegment()->mFrameBackdrop->Image();
                const int count = m.movie.CalculateMovieFrameCount();
                const PicturePtr picture = Picture::Create(720, 480, Qt::black);
                bool foldShown = false, legShown = false;
                for (int f = 0; f <= count; ++f) {
                    m.movie.DrawFrame(f, *picture);
                    const QImage& frame = picture->Image();
                    ASSERT_EQ(ImageDifferences(frame, m.Whole(f)), "") << "frame " << f;
                    legShown = legShown || frame.pixel(edge.onFrame) != backdrop.pixel(edge.onFrame);
                    bool untouched = true;
                    for (int y = edge.opposite.top(); y <= edge.opposite.bottom() && untouched; ++y)
                        for (int x = edge.opposite.left(); x <= edge.opposite.right() && untouched; ++x)
                            untouched = frame.pixel(x, y) == backdrop.pixel(x, y);
                    foldShown = foldShown || !untouched;
                    if (!folds) {
                        ASSERT_TRUE(untouched) << "frame " << f << ": the route beyond the edge is drawn";
                    }
                }
                EXPECT_TRUE(legShown);
                EXPECT_EQ(foldShown, folds);
                // The never-fading route's end: the part beyond the edge lies
                // at the opposite edge, with the far point's way point.
                if (!fading) {
                    const QPoint fold((edge.far.x() + 720) % 720, (edge.far.y() + 480) % 480);
                    const QPoint beyond = edge.across ? QPoint(fold.x() + (edge.far.x() < 0 ? 60 : -60), 240)
                                                      : QPoint(360, fold.y() + (edge.far.y() < 0 ? 60 : -60));
                    const QImage& frame = picture->Image();
                    EXPECT_EQ(frame.pixel(fold) == red, folds) << "the far point's way point";
                    EXPECT_EQ(frame.pixel(beyond) == red, folds) << "the trail beyond the edge";
                }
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
        { 13, [&] { m.movie.GetMapKeySegment()->mPosition->mLabel->SetFontSize(30); } },
        { 15, [&] { trips[1]->mIcon = Arrow(30); } },
        { 17,
            [&] {
                QPainter(&m.movie.GetBackgroundSegment()->mFrameBackdrop->Image()).fillRect(0, 0, 50, 50, Qt::red);
            } },
        { 19, [&] { trips[2]->mLegWidth = 3; } },
        { 21, [&] { m.movie.GetMapKeySegment()->mEnabled = false; } },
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

namespace {

// How a label's font is styled: any of these together.
enum LabelStyle : int {
    kPlain = 0,
    kItalic = 1,
    kBold = 2,
    kUnderlined = 4,
};

// A label as the label editor sets it, on one point of the trip.
struct LabelCase
{
    int point;
    QString text;
    QString font;
    int size;
    int style = kPlain;
    int offsetX = 0;
    int offsetY = 25;
};

// The axes along which the map wraps.
enum class MapWraps { None, AcrossOnly, Both };

// Where a movie's labels come from.
enum class LabelSource { AsSet, ReadFromFile };

// A short movie of one trip whose labels draw ink beyond their boxes, or
// share their fonts with labels of other sizes, or whose trail runs far off
// the frame.
struct LabelMovie
{
    const char* name;
    int width;
    int height;
    MapWraps wraps;
    std::vector<QPoint> points;
    int fadeLength; // -1: the trail never fades
    std::vector<LabelCase> labels;
    int effectSpeed = 400; // pixels a second
    // As the label editor sets them, or as a project file holds them, read back.
    LabelSource labelSource = LabelSource::AsSet;
};

const QString kMarks = QStringLiteral("\u00e9\u0301\u0302\u0303\u0304\u0308");
// A direction control, marks and soft hyphens: marks of a fallback font
// (DejaVu Sans) among DejaVu Serif's.
const QString kMarksBeforeAWord
    = QStringLiteral("\u202c\ufe21\u05a7\u065b\u0659\u200b\u0369\u061a\u00ad\u0315\u00ad\u030e\u0345\u0329\u0334");

std::vector<LabelMovie> LabelMovies()
{
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString math = QStringLiteral("DejaVu Math TeX Gyre");
    return {
        { "combining marks", 720, 576, MapWraps::None, { { 100, 300 }, { 400, 300 } }, -1,
            { { 1, kMarks, mono, 60 }, { 0, QStringLiteral("Stop 1 \u00e5\u0301"), mono, 11 } } },
        { "italic overhang", 360, 240, MapWraps::None, { { 40, 60 }, { 200, 150 }, { 330, 60 } }, 40,
            { { 0, QStringLiteral("f\u0192j\u0283"), serif, 96, kItalic, 60, 40 },
                { 1, QStringLiteral("Stop 2 ffi"), serif, 11, kItalic },
                { 2, QStringLiteral("\u0192"), serif, 30, kItalic } } },
        // Neither the arrow nor the Arabic letters are in DejaVu Serif.
        { "fallback font", 360, 240, MapWraps::None, { { 30, 40 }, { 180, 200 }, { 330, 90 } }, -1,
            { { 0, QStringLiteral("\u2708 \u0639\u0631\u0628\u064a \u03a9"), serif, 80, kPlain, 10, 90 },
                { 1, QStringLiteral("\u2708 \u0645\u0631\u062d\u0628\u0627 Stop"), serif, 10 },
                { 2, QStringLiteral("\u2708\u2708"), serif, 40, kBold } } },
        // A small right-to-left label appearing beside a large italic one, on a map that wraps.
        { "right to left", 320, 200, MapWraps::Both, { { 40, 60 }, { 200, 120 }, { 500, 150 } }, 60,
            { { 0, QStringLiteral("\u2708 flight"), sans, 120, kItalic },
                { 1, QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u05e9\u05dc\u05d5\u05dd"), sans, 9, kItalic } } },
        { "several lines", 360, 240, MapWraps::None, { { 20, 30 }, { 250, 180 }, { 340, 40 } }, 50,
            { { 0, QStringLiteral("First line\r\u00e9\u0301\u0302\u0303 second\r\nthird \u0283\u0192"), serif, 70,
                  kItalic | kUnderlined, 0, 70 },
                { 1, QStringLiteral("one\rtwo \u0301\u0301"), serif, 12, kItalic },
                { 2, QStringLiteral("x\r\ry"), serif, 20 } } },
        { "very large size", 320, 200, MapWraps::None, { { 60, 150 }, { 250, 60 }, { 300, 190 } }, -1,
            { { 0, QStringLiteral("Wg\u0303"), sans, 200, kItalic | kBold, -100, 100 },
                { 1, QStringLiteral("Wg Stop \u00e6"), sans, 13, kItalic | kBold },
                { 2, QStringLiteral("j\u0192"), serif, 400, kItalic, -250, 40 } } },
        // Labels appear one after another as the vehicle reaches their points.
        { "appearing and going", 320, 200, MapWraps::None,
            { { 20, 20 }, { 120, 180 }, { 200, 30 }, { 300, 170 }, { 60, 100 } }, 30,
            { { 0, QStringLiteral("Start \u00e9\u0301\u0301"), sans, 30 },
                { 1, QStringLiteral("Two"), sans, 90, kItalic },
                { 2, QStringLiteral("\u062b\u0644\u0627\u062b\u0629"), serif, 70 },
                { 3, QStringLiteral("Four 4"), mono, 9 }, { 4, kMarks, sans, 66, kUnderlined } } },
        // Underlined glyphs of a fallback font, underlined where that font
        // has its underline: DejaVu Math TeX Gyre lacks Hebrew letters and
        // this mark, and underlines deeper and thicker than DejaVu Sans,
        // which draws them.
        { "underlines of a fallback font", 240, 120, MapWraps::None,
            { { 20, 20 }, { 200, 30 }, { 120, 100 }, { 40, 60 }, { 180, 90 } }, -1,
            { { 0, QStringLiteral("a\u05e9b"), math, 60, kUnderlined, 0, 70 },
                // Glyphs this large are drawn from their outlines.
                { 3, QStringLiteral("\u05e9x"), math, 110, kUnderlined, 0, 50 },
                { 1, QStringLiteral("f\u0310"), math, 7, kUnderlined, 0, 10 },
                { 2, QStringLiteral("x\u05e9\u05dc\u05d5\u05dd y"), math, 13, kItalic | kUnderlined, -100, 12 },
                // A long line, drawn where it shows: pieces of both fonts,
                // marks of the fallback font, soft hyphens.
                { 4, QStringLiteral("a\u05e9b f\u0310g \u05e9.\u05e9\u05b8 c\u00ad\u05e9 ").repeated(150), math, 18,
                    kUnderlined, -1500, 20 } } },
        // A fading trail to a point six screens right and ten down and back,
        // its fade longer than the legs, its far label beyond the frame.
        { "far-off fading trail", 720, 480, MapWraps::None, { { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 10000,
            { { 1, QStringLiteral("Far off \u2708"), serif, 40 }, { 2, QStringLiteral("Back"), sans, 20 } }, 2560 },
        // The same on a map that wraps: the trail and the far label fold onto the frame.
        { "far-off fading trail on a map that wraps", 720, 480, MapWraps::Both,
            { { 138, 38 }, { 4189, 4719 }, { 389, 3 } }, 5000,
            { { 1, QStringLiteral("Far off \u2708"), serif, 40 }, { 2, QStringLiteral("Back"), sans, 20 } }, 2560 },
        // A trail that leaves the frame at the left, folding back at the
        // right, then goes three million pixels down, where the map does not
        // wrap, and back: the far point takes the overlay nowhere.
        { "far-off point where the map wraps across only", 320, 200, MapWraps::AcrossOnly,
            { { 60, 60 }, { -120, 60 }, { -120, 3000000 }, { 60, 150 } }, -1,
            { { 1, QStringLiteral("West \u2708"), serif, 20 }, { 2, QStringLiteral("Far below"), sans, 16 } },
            1000000 },
        // A long underlined line all of one font, drawn where it shows.
        { "long underlined line of one font", 360, 240, MapWraps::None, { { 20, 40 }, { 330, 200 } }, 80,
            { { 0, QStringLiteral("Harbour road \u00e9\u0301 ").repeated(200), sans, 17, kUnderlined, -1800, 30 },
                { 1, QStringLiteral("Pier ").repeated(500), serif, 12, kItalic | kBold | kUnderlined, -40, -20 } } },
        // Long underlined lines drawn from their glyph runs, each kind once:
        // a fallback font that underlines where the label's font does, soft
        // hyphens within a line and ending it (right to left too), one font
        // whose direction changes every two letters.
        { "long underlined lines from their runs", 360, 240, MapWraps::None,
            { { 20, 30 }, { 330, 60 }, { 40, 120 }, { 300, 170 }, { 180, 220 } }, 60,
            { { 0, QStringLiteral("a \u05e9 b ").repeated(400), serif, 18, kUnderlined, -1200, 20 },
                { 1, QStringLiteral("abc\u00ad").repeated(600), sans, 14, kUnderlined, -1600, 20 },
                { 2, QStringLiteral("ab\u05e9\u05dc").repeated(600), sans, 15, kItalic | kUnderlined, -2000, 20 },
                { 3, QStringLiteral("a\u05e9b ").repeated(600) + QStringLiteral("\u00ad\u00ad"), math, 16, kUnderlined,
                    -2500, 20 },
                { 4, QStringLiteral("\u05e9\u05dc\u05d5\u05dd a\u00ad").repeated(400) + QChar::SoftHyphen, serif, 13,
                    kUnderlined, -1500, -20 } } },
        // Long underlined lines of soft hyphens and marks of a monospaced
        // font (which advances its own marks a whole cell) and of a fallback
        // that underlines alike: drawn from their runs, placed from the
        // layout's drawing, and the same ending in a soft hyphen, drawn whole
        // with drawText.
        { "long underlined lines of soft hyphens and marks", 360, 240, MapWraps::None,
            { { 20, 40 }, { 330, 200 }, { 60, 120 } }, 60,
            { { 0, QStringLiteral("\u00ad \u05b4\u064e").repeated(800), mono, 18, kUnderlined, -900, 30 },
                { 1, QStringLiteral("\u00ad \u05b4\u064e").repeated(700) + QChar::SoftHyphen, mono, 14, kUnderlined,
                    -700, -20 } } },
        // A long underlined line drawn whole with drawText, whose marks
        // after soft hyphens, among glyphs of two fonts, reach about ten
        // pixels left of its start: beside the frame's right edge and inside.
        { "marks left of a long line", 320, 240, MapWraps::None, { { 20, 120 }, { 200, 100 }, { 100, 200 } }, 60,
            { { 1, kMarksBeforeAWord + QStringLiteral("Harbour ").repeated(322) + QChar::SoftHyphen, serif, 12,
                  kUnderlined, 123, -85 },
                { 2, kMarksBeforeAWord + QStringLiteral("Harbour ").repeated(322) + QChar::SoftHyphen, serif, 12,
                    kUnderlined, 0, -50 } } },
        // Long lines not underlined, drawn from their runs where they show:
        // words of one font (runs kept as Qt made them), letters of two
        // fonts in turn (runs of a glyph or two), and soft hyphens and a tab
        // among glyphs of two fonts, italic, and soft hyphens and marks of a
        // monospaced font and its fallback (runs placed from the layout's
        // drawing).
        { "long lines from their runs", 360, 240, MapWraps::None,
            { { 20, 30 }, { 330, 60 }, { 40, 120 }, { 300, 170 } }, 60,
            { { 0, QStringLiteral("Harbour road ").repeated(300), sans, 17, kPlain, -1800, 30 },
                { 1, QStringLiteral("a\u05e9").repeated(1200), serif, 15, kPlain, -1500, 20 },
                { 2,
                    QStringLiteral("a\u2708\u00adb ").repeated(500) + QChar('\t')
                        + QStringLiteral("a\u2708\u00adb ").repeated(100),
                    serif, 20, kItalic, -2500, 20 },
                { 3, QStringLiteral("\u00ad \u05b4\u064e").repeated(800), mono, 18, kPlain, -1900, 20 } } },
        // A trail from above the frame and a point left of it, on a map that
        // wraps both ways: the trail, the vehicle and the labels fold in.
        { "points above and left of a map that wraps", 360, 240, MapWraps::Both,
            { { 100, -30 }, { 200, 150 }, { -40, 100 }, { 300, 120 } }, 60,
            { { 0, QStringLiteral("Above"), sans, 14 }, { 2, QStringLiteral("Left \u2708"), serif, 16 } } },
        // A one-frame project at 720p: one large letter.
        { "one large letter", 1280, 720, MapWraps::None, { { 300, 300 }, { 301, 300 } }, -1,
            { { 0, QStringLiteral("A"), serif, 120 } } },
        // A stored label whose line holds a line separator (text pasted from
        // a word processor), underlined over a fallback font.
        { "line separator read from a file", 360, 240, MapWraps::None, { { 20, 40 }, { 330, 200 } }, 80,
            { { 0,
                QStringLiteral("a\u05e9b ").repeated(12) + QChar::LineSeparator
                    + QStringLiteral("a\u05e9b ").repeated(40),
                math, 24, kUnderlined, -700, 30 } },
            400, LabelSource::ReadFromFile },
    };
}

// Another project: small labels in every font and style of the movies
// above, and in a font that is not installed (so a substitute draws them);
// each variant in sizes of its own, so its glyphs are new to the process.
LabelMovie OtherProject(int variant)
{
    struct Style
    {
        const char* font;
        int style;
    };
    const Style styles[] = { { "Times New Roman", kPlain }, { "Times New Roman", kItalic }, { "DejaVu Serif", kPlain },
        { "DejaVu Serif", kItalic }, { "DejaVu Serif", kBold }, { "DejaVu Sans", kPlain }, { "DejaVu Sans", kItalic },
        { "DejaVu Sans", kItalic | kBold }, { "DejaVu Sans Mono", kPlain } };
    LabelMovie other { "other project", 480, 320, MapWraps::None, {}, 20, {} };
    int i = 0;
    for (const Style& style : styles) {
        other.points.push_back(QPoint(20 + i * 53 % 440, 20 + i * 97 % 280));
        other.labels.push_back(
            { i, QStringLiteral("Stop %1 Harbour \u0645\u0631\u062d\u0628\u0627 \u00e9\u0301").arg(i),
                QString::fromLatin1(style.font), 9 + i + variant, style.style });
        ++i;
    }
    return other;
}

std::unique_ptr<Movie> MakeMovie(const LabelMovie& c)
{
    auto m = std::make_unique<Movie>(c.width, c.height);
    m->window.mCanvas.mBackdropWrapsX = c.wraps != MapWraps::None;
    m->window.mCanvas.mBackdropWrapsY = c.wraps == MapWraps::Both;
    auto trip = TripSegment::Create(NewLayer(m->window, QString::fromLatin1(c.name)));
    for (const QPoint& p : c.points)
        trip->mPoints.push_back(Point::Create(trip, p.x(), p.y()));
    for (const LabelCase& s : c.labels) {
        VYLabel& label = *trip->mPoints[size_t(s.point)]->mLabel;
        label.mText = s.text;
        label.mFont = s.font;
        label.SetFontSize(s.size);
        label.mItalic = s.style & kItalic;
        label.mBold = s.style & kBold;
        label.mUnderline = s.style & kUnderlined;
        label.mOffsetX = s.offsetX;
        label.mOffsetY = s.offsetY;
        if (c.labelSource == LabelSource::ReadFromFile) {
            test::TextWriter file;
            label.HandleSave(file);
            label.HandleOpen(file.mText);
        }
    }
    trip->mFadeLength = c.fadeLength;
    trip->mIcon = Arrow(16);
    trip->mColor = QColor(200, 60, 30);
    trip->mLegWidth = 6;
    trip->mEffectSpeed = c.effectSpeed;
    return m;
}

// Every frame of the movie, a little before and after it.
std::vector<int> AllFrames(Movie& m);

// Draws another project's frames, as a window beside the movie's would.
std::unique_ptr<Movie> DrawOtherProject()
{
    static int variant = 0;
    auto other = MakeMovie(OtherProject(variant++ % 40));
    const PicturePtr picture
        = Picture::Create(other->window.mCanvas.mTargetWidth, other->window.mCanvas.mTargetHeight, Qt::black);
    for (const int frame : AllFrames(*other))
        other->movie.DrawFrame(frame, *picture);
    return other;
}

std::vector<int> AllFrames(Movie& m)
{
    return Frames(-1, m.movie.CalculateMovieFrameCount() + 1);
}

std::vector<int> ShuffledAndRepeated(std::vector<int> frames)
{
    std::mt19937 random(20240607);
    std::shuffle(frames.begin(), frames.end(), random);
    std::vector<int> order;
    for (size_t i = 0; i < frames.size(); ++i) {
        order.push_back(frames[i]);
        if (i % 3 == 0)
            order.push_back(frames[i]);
    }
    return order;
}

QString FreshFramePath(const QString& folder, const char* name, int frame)
{
    return QStringLiteral("%1/%2 %3.png").arg(folder, QString::fromLatin1(name)).arg(frame);
}

} // namespace

// Every frame of every movie, drawn in order, then in a shuffled order with
// repeats, each over the one before, is the frame drawn whole. The movies are
// drawn one after another in this process, each after another project.
TEST(FrameComposing, LabelsDrawnOverThePreviousFrameAreTheLabelsDrawnWhole)
{
    std::vector<std::unique_ptr<Movie>> drawn;
    for (const LabelMovie& c : LabelMovies()) {
        SCOPED_TRACE(c.name);
        drawn.push_back(DrawOtherProject());
        auto m = MakeMovie(c);
        const std::vector<int> frames = AllFrames(*m);
        CheckFrames(*m, frames);
        CheckFrames(*m, ShuffledAndRepeated(frames));
        drawn.push_back(std::move(m));
    }
}

// Run alone in a child process: draws one movie's frames whole into the
// folder given, before anything else was drawn in the process.
TEST(FrameComposing, DISABLED_LabelMovieInAFreshProcess)
{
    const QByteArray name = qgetenv("VY_LABEL_MOVIE");
    const QString folder = qEnvironmentVariable("VY_LABEL_FRAMES");
    for (const LabelMovie& c : LabelMovies())
        if (name == c.name) {
            auto m = MakeMovie(c);
            for (const int frame : AllFrames(*m))
                ASSERT_TRUE(m->Whole(frame).save(FreshFramePath(folder, c.name, frame)));
            return;
        }
    FAIL() << "no movie " << name.constData();
}

// A movie exported, then exported again after another project was drawn, in
// this process after the movies before it, shows the frames it shows alone
// in a process of its own.
TEST(FrameComposing, LabelsDrawAsInAFreshProcessAfterOtherProjects)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<LabelMovie> movies = LabelMovies();
    std::vector<QMap<QString, QString>> children;
    for (const LabelMovie& c : movies)
        children.push_back({ { QStringLiteral("VY_LABEL_MOVIE"), QString::fromLatin1(c.name) },
            { QStringLiteral("VY_LABEL_FRAMES"), folder.path() } });
    const std::vector<ChildOutcome> outcomes
        = RunTestInChildren(QStringLiteral("FrameComposing.DISABLED_LabelMovieInAFreshProcess"), children);
    for (const ChildOutcome& child : outcomes) {
        ASSERT_TRUE(child.started);
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    }

    std::vector<std::unique_ptr<Movie>> drawn;
    for (const LabelMovie& c : movies) {
        auto m = MakeMovie(c);
        for (const char* pass : { "first export", "export after another project" }) {
            SCOPED_TRACE(std::string(c.name) + ", " + pass);
            const PicturePtr picture = Picture::Create(c.width, c.height, Qt::black);
            for (const int frame : AllFrames(*m)) {
                m->movie.DrawFrame(frame, *picture);
                const QImage fresh(FreshFramePath(folder.path(), c.name, frame));
                ASSERT_FALSE(fresh.isNull()) << "frame " << frame;
                const std::string differences = ImageDifferences(picture->Image(), fresh);
                EXPECT_TRUE(differences.empty()) << "frame " << frame << ": " << differences;
                if (!differences.empty())
                    break;
            }
            drawn.push_back(DrawOtherProject());
        }
        drawn.push_back(std::move(m));
    }
}
