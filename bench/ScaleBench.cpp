// Speed at sizes no one clicks together but files can hold: a trip of 20,000
// points timed by its total duration (its frame count, which opening a project
// and every timeline paint ask for, and one frame of its fading trail; both
// walk the route once, not once per leg), and start-up with thousands of
// custom video formats (the preferences text parsed, each format a nested
// dictionary, and the formats filed in the registry).

#include "bench/BenchMain.h"
#include "model/Point.h"
#include "movie/VideoFormatRegistry.h"
#include "persistence/Preferences.h"
#include "tests/model/ModelFakes.h"
#include "tests/support/ManyCustomFormats.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace vy;

namespace {

constexpr int kPoints = 20000;

struct LongRoute
{
    test::TripWorld world;

    LongRoute()
    {
        world.mWindow.mPreview.mTargetFPS = 30.0;
        auto& trip = *world.mTrip;
        trip.mEffectDurationChoice = 1;
        trip.mEffectTime = 600;
        trip.mFadeLength = 40;
        for (int i = 0; i < kPoints; ++i)
            trip.mPoints.push_back(Point::Create(world.mTrip, 20 + (i * 37) % 680, 20 + (i * 53) % 440));
    }
};

void BM_LongRouteFrameCount(benchmark::State& state)
{
    LongRoute route;
    for (auto _ : state)
        benchmark::DoNotOptimize(route.world.mTrip->CalculateNumFrames());
}
BENCHMARK(BM_LongRouteFrameCount)->Unit(benchmark::kMillisecond);

void BM_LongRouteFadingFrame(benchmark::State& state)
{
    LongRoute route;
    const int frames = route.world.mTrip->CalculateNumFrames();
    PicturePtr frame = Picture::Create(720, 480, Qt::black);
    int n = frames / 2;
    for (auto _ : state) {
        route.world.mTrip->LayerIthFrameOverImage(n, *frame);
        n = n + 1 < frames ? n + 1 : frames / 2;
    }
}
BENCHMARK(BM_LongRouteFadingFrame)->Unit(benchmark::kMillisecond);

QString PreferencesText(int formats)
{
    Preferences store;
    store.SetValue(QStringLiteral("VideoFormat"), QStringLiteral("NTSC"));
    store.SetValue(QStringLiteral("CustomFormats"), test::ManyCustomFormats(formats));
    return store.XML(true);
}

void BM_LoadCustomFormats(benchmark::State& state)
{
    const QString text = PreferencesText(int(state.range(0)));
    for (auto _ : state) {
        Preferences store;
        store.SetXML(text);
        VideoFormatRegistry registry { nullptr };
        registry.LoadCustomVideoFormats(Dictionary::ToDictionary(store.Value(QStringLiteral("CustomFormats"))));
        benchmark::DoNotOptimize(registry.CustomCount());
    }
}
BENCHMARK(BM_LoadCustomFormats)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
