// How long a composition of the preview takes: a 1080p frame shown unscaled,
// ten trips of twenty labelled points each (and a hundred trips of fifty):
//   - a drag: one mouse movement moves a point and the view is composed again
//     with plain trails, as MovePoint does;
//   - a full composition from nothing kept: the whole view drawn with faded
//     trails, as after the map changed;
//   - the release after a drag: the full view drawn again after the point moved.

#include "bench/BenchMain.h"
#include "model/BackgroundSegment.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/widgets/MovieControl.h"
#include "tests/movie_widgets/PreviewWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <vector>

using namespace vy;

namespace {

// Each runs with trails that do not fade (-1) and with trails fading over
// their last 200 pixels, timed by the clock with the process's processor time.
void WithAndWithoutFading(benchmark::internal::Benchmark* bench)
{
    bench->Arg(-1)->Arg(200)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}

struct Scene
{
    test::PreviewWindow window;
    std::shared_ptr<FxMovie> movie = FxMovie::Create(&window);
    MovieControl canvas;

    // Composed once unless `composed` is false.
    Scene(int trips, int points, int fadeLength, int spacing = 95, bool composed = true)
    {
        window.mCanvas = &canvas;
        window.mMovie = movie;
        canvas.resize(1920, 1080);
        canvas.Open(&window);
        canvas.SetVideoFormat(VideoFormat(QStringLiteral("1080p"), 1920, 1080, 24.0));
        for (int t = 0; t < trips; ++t) {
            auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(movie), QStringLiteral("Voyent Layer"));
            movie->AddLayer(layer);
            auto trip = TripSegment::Create(layer);
            trip->mFadeLength = fadeLength;
            for (int i = 0; i < points; ++i) {
                // A zigzag across the frame, each trip a band lower.
                const int x = 60 + i * 1800 / points;
                const int y = 80 + (t * spacing) % 900 + (i % 2) * 60;
                trip->mPoints.push_back(Point::Create(trip, x, y));
                trip->mPoints.back()->mLabel->mText = QStringLiteral("Stop %1").arg(i + 1);
            }
        }
        movie->Layers().front()->mSelected = true;
        canvas.Points().SetCurrentPoint(
            std::dynamic_pointer_cast<TripSegment>(movie->Layers().front()->mSegmentList.front())->mPoints[5]);
        if (composed)
            canvas.Update(false);
    }
};

// The first movements of a drag in a new view build what the later ones
// reuse (with a hundred trips 60-350 ms against 7 ms), and each run of a
// benchmark builds its view anew. They are made before the clock starts, so
// that a run of few iterations (the first, or every one on a busy machine)
// times the drag as it goes on, not one cold movement. An even number leaves
// the point where it was.
constexpr int kWarmUpMovements = 4;

void Nudge(Scene& scene, int step)
{
    scene.canvas.Points().NudgeCurrentPoint((step % 2) ? 3 : -3, 0);
}

void Drag(benchmark::State& state, Scene& scene)
{
    int step = 0;
    while (step < kWarmUpMovements)
        Nudge(scene, step++);
    for (auto _ : state)
        Nudge(scene, step++);
}

// One mouse movement of a drag: the point moves and the view is re-composed
// with plain trails.
void BM_DragRecomposition(benchmark::State& state)
{
    Scene scene(10, 20, int(state.range(0)));
    Drag(state, scene);
}
BENCHMARK(BM_DragRecomposition)->Apply(WithAndWithoutFading);

// The whole view composed from nothing kept (faded trails where a trip
// fades), as when a window first shows its project.
void BM_FullRecomposition(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(10, 20, int(state.range(0)), 95, false);
        state.ResumeTiming();
        scene->canvas.Update(false);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullRecomposition)->Apply(WithAndWithoutFading);

// The full composition at the release after each mouse movement of a drag.
void BM_ReleaseAfterDrag(benchmark::State& state)
{
    Scene scene(10, 20, int(state.range(0)));
    int step = 0;
    while (step < kWarmUpMovements) {
        Nudge(scene, step++);
        scene.canvas.Update(false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        Nudge(scene, step++);
        state.ResumeTiming();
        scene.canvas.Update(false);
    }
}
BENCHMARK(BM_ReleaseAfterDrag)->Apply(WithAndWithoutFading);

// A drag in a project of a hundred trips of fifty labelled points, bunched
// ten to a band of the frame.
void BM_DragHundredTrips(benchmark::State& state)
{
    Scene scene(100, 50, int(state.range(0)), 9);
    Drag(state, scene);
}
BENCHMARK(BM_DragHundredTrips)->Apply(WithAndWithoutFading);

} // namespace

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
