// Speed of the frame drawing: 1920 x 1080 frames drawn by the movie
// document as the frame loop draws them (backdrop, map key, every trip), one
// after another into the same picture.
//
//   - a 20-point trip with its labels and turned vehicle, fading or not, on a
//     map that wraps or not: frames of the whole trip in order;
//   - the end frame of the never-fading trip, drawn after the frame before it;
//   - 100 trips of 50 labelled points, one after another (frames near the
//     end, when 99 routes are finished) and all moving at once;
//   - a label of ten million characters;
//   - labels of one long line, underlined or not: Latin and Hebrew letters
//     in a font without Hebrew (drawn from a fallback font that underlines
//     elsewhere or at the same place), Latin letters of one font, soft
//     hyphens within the line or ending it, one font whose direction changes
//     every two letters, soft hyphens and marks of a fallback font that
//     underlines alike, Hebrew letters of a fallback font with soft hyphens;
//     and the first frame of each, underlined, of 100,000 to 1,000,000
//     characters;
//   - an NTSC trip whose fading trail runs to a point far off the frame, its
//     fade shorter or longer than its legs, on a map that wraps or not.

#include "bench/BenchMain.h"
#include "model/Icon.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "tests/movie/MovieFakes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace vy;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFarOffSpeed = 2560; // 142 frames

PicturePtr Backdrop(int width, int height)
{
    auto picture = Picture::Create(width, height);
    QImage& img = picture->Image();
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(40 + x * 150 / width, 90 + y * 120 / height, (x / 64 + y / 64) % 2 ? 150 : 170);
    }
    return picture;
}

// A 64 x 64 vehicle facing up, with its mask, like the stock jet.
std::shared_ptr<Icon> Vehicle()
{
    QImage argb(64, 64, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    {
        QPainter p(&argb);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath body;
        body.moveTo(32, 2);
        body.lineTo(40, 24);
        body.lineTo(62, 40);
        body.lineTo(40, 40);
        body.lineTo(38, 56);
        body.lineTo(46, 62);
        body.lineTo(18, 62);
        body.lineTo(26, 56);
        body.lineTo(24, 40);
        body.lineTo(2, 40);
        body.lineTo(24, 24);
        body.closeSubpath();
        p.fillPath(body, QColor(220, 30, 30));
        p.setPen(QPen(Qt::white, 2));
        p.drawPath(body);
    }
    return std::make_shared<Icon>(Picture::FromImageWithAlpha(argb), TripSegment::kDefaultJetTrailAngle);
}

// A project window and its movie document, at 1080p unless told, with a
// patterned map.
struct Project
{
    test::FakeProjectWindow window;
    FxMovie& movie = *window.mMovie;
    PicturePtr frame;

    explicit Project(int width = kWidth, int height = kHeight, double fps = 29.97)
        : window(width, height, fps)
        , frame(Picture::Create(width, height, Qt::black))
    {
        movie.GetBackgroundSegment()->mFrameBackdrop = Backdrop(width, height);
    }

    std::shared_ptr<TripSegment> AddTrip()
    {
        return TripSegment::Create(test::NewLayer(window, QStringLiteral("Voyent Layer")));
    }

    void Draw(int f) { movie.DrawFrame(f, *frame); }
};

void Label(const std::shared_ptr<Point>& point, int number, int size)
{
    VYLabel& label = *point->mLabel;
    label.mFont = QStringLiteral("DejaVu Sans");
    label.SetFontSize(size);
    label.mText = QStringLiteral("Stop %1").arg(number);
}

// A trip of 20 labelled points zigzagging over the frame, or over three
// screens side by side on a map that wraps.
struct Scene : Project
{
    std::shared_ptr<TripSegment> trip = AddTrip();
    int frameCount = 0;

    Scene(bool fading, bool wraps)
    {
        window.mCanvas.mBackdropWrapsX = wraps;
        const int left = wraps ? -kWidth / 2 : 100;
        const int span = wraps ? 2 * kWidth : kWidth - 200;
        for (int i = 0; i < 20; ++i) {
            const int x = left + span * i / 19;
            const int y = 200 + (i % 2 ? 600 : 0) + int(120 * std::sin(i * 0.7));
            trip->mPoints.push_back(Point::Create(trip, x, y));
            Label(trip->mPoints.back(), i + 1, 24);
        }
        trip->mIcon = Vehicle();
        trip->mColor = QColor(200, 40, 40);
        trip->mOpacity = 80;
        trip->mLegWidth = 10;
        trip->mFadeLength = fading ? 150 : -1;
        trip->mEffectSpeed = 300;
        frameCount = movie.CalculateMovieFrameCount();
    }
};

// Frames of the whole trip in order, one per iteration, as a render runs.
void RunTrip(benchmark::State& state, bool fading, bool wraps)
{
    Scene scene(fading, wraps);
    int f = 0;
    for (auto _ : state) {
        scene.Draw(f);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
        f = (f + 1) % scene.frameCount;
    }
    state.counters["frames in trip"] = scene.frameCount;
    state.SetItemsProcessed(state.iterations());
}

void BM_FadingTrip(benchmark::State& state)
{
    RunTrip(state, true, false);
}

void BM_FadingTripWrappingMap(benchmark::State& state)
{
    RunTrip(state, true, true);
}

void BM_NeverFadingTrip(benchmark::State& state)
{
    RunTrip(state, false, false);
}

void BM_NeverFadingTripWrappingMap(benchmark::State& state)
{
    RunTrip(state, false, true);
}

// The end frame of a never-fading trip, with all 19 legs, drawn after the
// frame before it (untimed), as a render reaches it.
void BM_NeverFadingTripEndFrame(benchmark::State& state)
{
    Scene scene(false, false);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Draw(scene.frameCount - 1);
        state.ResumeTiming();
        scene.Draw(scene.frameCount);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
    }
}

// The same end frame drawn whole, from a picture that holds something else.
void BM_NeverFadingTripEndFrameWhole(benchmark::State& state)
{
    Scene scene(false, false);
    for (auto _ : state) {
        scene.frame->Image().fill(Qt::black); // another picture than the one drawn last
        scene.Draw(scene.frameCount);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
    }
}

// A 1080p project of 100 trips of 50 labelled points, never fading, each trip
// on a layer of its own; either one after another, each starting when the one
// before has arrived, or all at once.
struct HundredTrips : Project
{
    int frameCount = 0;

    explicit HundredTrips(bool oneAfterAnother)
    {
        const std::shared_ptr<Icon> vehicle = Vehicle();
        int start = 0;
        for (int t = 0; t < 100; ++t) {
            auto trip = AddTrip();
            trip->mStartFrame = start;
            for (int i = 0; i < 50; ++i) {
                // Zigzags across the frame, each trip a little lower.
                const int x = 40 + i * 1840 / 49;
                const int y = 30 + (t * 10) % 1000 + ((i + t) % 2) * 45;
                trip->mPoints.push_back(Point::Create(trip, x, y));
                Label(trip->mPoints.back(), i + 1, 14);
            }
            trip->mIcon = vehicle;
            trip->mEffectSpeed = 1500;
            const int frames = trip->CalculateNumFrames();
            if (oneAfterAnother)
                start += frames;
        }
        frameCount = movie.CalculateMovieFrameCount();
    }
};

// Frames of the hundred trips in order up to the end frame (a render's last):
// one after another from near the end, 99 routes finished and the last trip
// moving; all at once from a third of their way. The first frame is drawn
// whole before the timing.
void RunHundredTrips(benchmark::State& state, bool oneAfterAnother)
{
    HundredTrips project(oneAfterAnother);
    const int first = oneAfterAnother ? project.frameCount - 60 : project.frameCount / 3;
    project.Draw(first);
    int f = first + 1;
    for (auto _ : state) {
        project.Draw(f);
        benchmark::DoNotOptimize(project.frame->Image().constBits());
        f = f < project.frameCount ? f + 1 : first;
    }
    state.counters["frames"] = project.frameCount;
}

void BM_HundredTripsOneAfterAnotherAtTheEnd(benchmark::State& state)
{
    RunHundredTrips(state, true);
}

void BM_HundredTripsAllMoving(benchmark::State& state)
{
    RunHundredTrips(state, false);
}

// A label of ten million characters on the trip's first point, in one line
// or in lines of about 80: its text is shaped once, when it first shows, and
// every later frame draws only the part of it that lands on the frame.
QString LongText(bool lines)
{
    QString text;
    text.reserve(10'000'000 + 200'000);
    const QString words = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ");
    while (text.size() < 10'000'000) {
        text += words;
        if (lines && text.size() % 81 < words.size())
            text += QChar(13);
    }
    text.truncate(10'000'000);
    return text;
}

void RunLongLabel(benchmark::State& state, bool lines)
{
    Scene scene(true, false);
    scene.trip->mPoints.front()->mLabel->mText = LongText(lines);
    scene.Draw(0); // the one shaping of the text
    int f = 1;
    for (auto _ : state) {
        scene.Draw(f);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
        f = 1 + f % (scene.frameCount - 1);
    }
}

void BM_TenMillionCharacterLabel(benchmark::State& state)
{
    RunLongLabel(state, false);
}

void BM_TenMillionCharactersInLines(benchmark::State& state)
{
    RunLongLabel(state, true);
}

// The one shaping of such a label when it first shows.
void BM_TenMillionCharacterLabelFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(true, false);
        scene->trip->mPoints.front()->mLabel->mText = LongText(false);
        state.ResumeTiming();
        scene->Draw(0);
        benchmark::DoNotOptimize(scene->frame->Image().constBits());
    }
}

// Labels of one long line, underlined or not, in DejaVu Math TeX Gyre 18 px
// (which lacks Hebrew letters and soft hyphens: they come from a fallback
// font whose underline lies elsewhere) or in DejaVu Serif 18 px (whose
// fallback for Hebrew underlines at the same place), or in DejaVu Sans (which
// has Hebrew, so a line of Latin and Hebrew in turn is of one font whose
// direction changes every two letters), or in DejaVu Sans Mono (whose
// fallback for Hebrew and Arabic marks underlines at the same place).
struct LongLine
{
    const char* name;
    const char* family;
    const char16_t* unit; // repeated to the line's length
    const char16_t* end = u""; // what ends the line
};
constexpr LongLine kLongLines[] = {
    { "FallbackUnderlinedApart", "DejaVu Math TeX Gyre", u"a\u05e9b " },
    { "OneFont", "DejaVu Math TeX Gyre", u"abc " },
    { "FallbackUnderlinedAlike", "DejaVu Serif", u"a \u05e9 b " },
    { "FallbackEndingInSoftHyphen", "DejaVu Math TeX Gyre", u"a\u05e9b ", u"\u00ad" },
    { "LatinEndingInSoftHyphen", "DejaVu Math TeX Gyre", u"abc ", u"\u00ad" },
    { "OneFontEndingInSoftHyphen", "DejaVu Serif", u"abc ", u"\u00ad" },
    { "SoftHyphens", "DejaVu Math TeX Gyre", u"abc\u00ad" },
    { "DirectionEveryTwoLetters", "DejaVu Sans", u"ab\u05e9\u05dc" },
    { "SoftHyphenAndFallbackMarksInMono", "DejaVu Sans Mono", u"\u00ad \u05b4\u064e" },
    { "SoftHyphenAndFallbackMarksInSerif", "DejaVu Serif", u"\u00ad \u05b4\u064e" },
    { "HebrewSoftHyphensInSerif", "DejaVu Serif", u"\u05d0\u05d1\u05d2\u00ad" },
    { "HebrewSoftHyphensInMono", "DejaVu Sans Mono", u"\u05d0\u05d1\u05d2\u00ad" },
};

// Such a label of `chars` characters on the trip's first point. Its text is
// shaped once, when it first shows; one iteration draws a later frame whole,
// the label with it.
void BM_LongLineLabel(benchmark::State& state, const LongLine& line)
{
    const bool underline = state.range(1) != 0;
    Scene scene(true, false);
    VYLabel& label = *scene.trip->mPoints.front()->mLabel;
    label.mFont = QString::fromLatin1(line.family);
    label.SetFontSize(18);
    label.mUnderline = underline;
    const QString unit = QString::fromUtf16(line.unit);
    const int chars = int(state.range(0));
    label.mText = unit.repeated(chars / int(unit.size())) + QString::fromUtf16(line.end);
    scene.Draw(0); // the one shaping of the text
    for (auto _ : state) {
        scene.frame->Image().fill(Qt::black); // another picture than the one drawn last
        scene.Draw(1);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
    }
}

// The first frame of such a label, underlined or not, which shapes its text.
void BM_LongLineLabelFirstFrame(benchmark::State& state, const LongLine& line)
{
    const QString unit = QString::fromUtf16(line.unit);
    const int chars = int(state.range(0));
    const bool underline = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(true, false);
        VYLabel& label = *scene->trip->mPoints.front()->mLabel;
        label.mFont = QString::fromLatin1(line.family);
        label.SetFontSize(18);
        label.mUnderline = underline;
        label.mText = unit.repeated(chars / int(unit.size())) + QString::fromUtf16(line.end);
        state.ResumeTiming();
        scene->Draw(0);
        benchmark::DoNotOptimize(scene->frame->Image().constBits());
    }
}

// The floor every frame pays: copying the backdrop into the frame.
void BM_BackdropOnly(benchmark::State& state)
{
    Project project;
    for (auto _ : state) {
        project.frame->Image().fill(Qt::black); // another picture than the one drawn last
        project.Draw(0);
        benchmark::DoNotOptimize(project.frame->Image().constBits());
    }
}

// An NTSC project of one trip whose trail fades over its last `fade` pixels,
// from the frame's corner to a point about six screens right and ten down
// and back, on a map that does not wrap or wraps both ways (where every part
// of the route folds onto the frame). One iteration draws every frame of the
// trip in order, as a render does; "per frame" is the time of one.
void RunFarOffFadingTrail(benchmark::State& state, int fade, bool wraps)
{
    Project project(720, 480, 29.97);
    project.window.mCanvas.mBackdropWrapsX = wraps;
    project.window.mCanvas.mBackdropWrapsY = wraps;
    const std::shared_ptr<TripSegment> trip = project.AddTrip();
    for (const QPoint p : { QPoint(138, 38), QPoint(4189, 4719), QPoint(389, 3) })
        trip->mPoints.push_back(Point::Create(trip, p.x(), p.y()));
    trip->mIcon = Vehicle();
    trip->mFadeLength = fade;
    trip->mOpacity = 50;
    trip->mEffectSpeed = kFarOffSpeed;
    const int frameCount = project.movie.CalculateMovieFrameCount();
    for (auto _ : state)
        for (int f = 0; f < frameCount; ++f) {
            project.Draw(f);
            benchmark::DoNotOptimize(project.frame->Image().constBits());
        }
    state.counters["frames"] = frameCount;
    state.counters["per frame"]
        = benchmark::Counter(frameCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Only the trail's fading end shows.
void BM_FarOffFadingTrailNTSC(benchmark::State& state)
{
    RunFarOffFadingTrail(state, 300, false);
}

// Fades longer than the legs, as a file may hold them (the slider stops at
// 500): the whole trail shows.
void BM_FarOffLongFadeNTSC(benchmark::State& state)
{
    RunFarOffFadingTrail(state, int(state.range(0)), false);
}

void BM_FarOffFadingTrailNTSCWrappingMap(benchmark::State& state)
{
    RunFarOffFadingTrail(state, int(state.range(0)), true);
}

} // namespace

BENCHMARK(BM_BackdropOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadingTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadingTripWrappingMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTripWrappingMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTripEndFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTripEndFrameWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredTripsOneAfterAnotherAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredTripsAllMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMillionCharacterLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMillionCharactersInLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMillionCharacterLabelFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarOffFadingTrailNTSC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarOffLongFadeNTSC)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarOffFadingTrailNTSCWrappingMap)->Arg(300)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    for (const LongLine& line : kLongLines)
        benchmark::RegisterBenchmark((std::string("BM_LongLineLabel/") + line.name).c_str(), BM_LongLineLabel, line)
            ->ArgNames({ "chars", "underlined" })
            ->ArgsProduct({ { 100'000, 1'000'000 }, { 0, 1 } })
            ->Unit(benchmark::kMillisecond);
    for (const LongLine& line : kLongLines)
        benchmark::RegisterBenchmark(
            (std::string("BM_LongLineLabelFirstFrame/") + line.name).c_str(), BM_LongLineLabelFirstFrame, line)
            ->ArgNames({ "chars", "underlined" })
            ->ArgsProduct({ { 100'000, 300'000, 1'000'000 }, { 0, 1 } })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return vy::bench::RunBenchmarks(argc, argv);
}
