// Speed of the frame drawing: one 1920 x 1080 frame of a 20-point trip with
// its labels and turned vehicle, as the frame loop draws it (backdrop, then
// the trip), frame after frame in increasing order.

#include "model/Icon.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "tests/model/ModelFakes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace vy;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

PicturePtr Backdrop()
{
    auto picture = Picture::Create(kWidth, kHeight);
    QImage& img = picture->Image();
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = qRgb(40 + x * 150 / kWidth, 90 + y * 120 / kHeight, (x / 64 + y / 64) % 2 ? 150 : 170);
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

// A window, its movie and a trip of 20 labelled points zigzagging over the
// frame, or over three screens side by side on a map that wraps.
struct Scene
{
    test::TripWorld world;
    TripSegment& trip = *world.mTrip;
    PicturePtr frame = Picture::Create(kWidth, kHeight);
    int frameCount = 0;

    Scene(bool fading, bool wraps)
    {
        test::FakePreview& preview = world.mWindow.mPreview;
        preview.mTargetWidth = preview.mViewWidth = kWidth;
        preview.mTargetHeight = preview.mViewHeight = kHeight;
        preview.mTargetFPS = 29.97;
        preview.mBackdropWrapsX = wraps;
        world.mMovie->mBackSegment->mFrameBackdrop = Backdrop();

        const int left = wraps ? -kWidth / 2 : 100;
        const int span = wraps ? 2 * kWidth : kWidth - 200;
        for (int i = 0; i < 20; ++i) {
            const int x = left + span * i / 19;
            const int y = 200 + (i % 2 ? 600 : 0) + int(120 * std::sin(i * 0.7));
            auto point = Point::Create(world.mTrip, x, y);
            VYLabel& label = *point->mLabel;
            label.mFont = QStringLiteral("DejaVu Sans");
            label.SetFontSize(24);
            label.mText = QStringLiteral("Stop %1").arg(i + 1);
            trip.mPoints.push_back(point);
        }
        trip.mIcon = Vehicle();
        trip.mColor = QColor(200, 40, 40);
        trip.mOpacity = 80;
        trip.mLegWidth = 10;
        trip.mFadeLength = fading ? 150 : -1;
        trip.mEffectSpeed = 300;
        frameCount = trip.CalculateNumFrames();
    }

    void Draw(int f)
    {
        world.mMovie->mBackSegment->LayerIthFrameOverImage(f, *frame);
        trip.LayerIthFrameOverImage(f, *frame);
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

// The costliest frame: a never-fading trip at its end redraws all 19 legs.
void BM_NeverFadingTripEndFrame(benchmark::State& state)
{
    Scene scene(false, false);
    for (auto _ : state) {
        scene.Draw(scene.frameCount);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
    }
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
    scene.trip.mPoints.front()->mLabel->mText = LongText(lines);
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
        scene->trip.mPoints.front()->mLabel->mText = LongText(false);
        state.ResumeTiming();
        scene->Draw(0);
        benchmark::DoNotOptimize(scene->frame->Image().constBits());
    }
}

// The floor every frame pays: copying the backdrop into the frame.
void BM_BackdropOnly(benchmark::State& state)
{
    Scene scene(true, false);
    for (auto _ : state) {
        scene.world.mMovie->mBackSegment->LayerIthFrameOverImage(0, *scene.frame);
        benchmark::DoNotOptimize(scene.frame->Image().constBits());
    }
}

} // namespace

BENCHMARK(BM_BackdropOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadingTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadingTripWrappingMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTripWrappingMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeverFadingTripEndFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMillionCharacterLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMillionCharactersInLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMillionCharacterLabelFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
