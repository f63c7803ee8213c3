// A trip of 20,000 points timed by its total duration: its frame count (what
// opening a project and every timeline paint ask for) and one frame of its
// fading trail. Both walk the route once, not once per leg.

#include "model/Point.h"
#include "tests/model/ModelFakes.h"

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
