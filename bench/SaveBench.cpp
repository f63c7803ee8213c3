// Speed of File > Save with many trips: a project of 3,000 trips, each on a
// layer of its own with the stock jet (two pictures per trip, 6,000 in all),
// saved over its own package through the project library, as the window
// saves it, wall clock. The package goes into the temporary folder (TMPDIR):
// point that at the disk to measure. BM_SaveManyTrips times what the user
// waits for (the old package is removed in the background, waited for outside
// the timing); BM_SaveManyTripsAndRemoveOld times the save and that removal
// together.

#include "bench/BenchMain.h"
#include "model/Layer.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "project/ProjectPackageWriter.h"
#include "project/ProjectWriter.h"
#include "tests/movie/MovieFakes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vy;

namespace {

void SaveManyTrips(benchmark::State& state, bool timeRemoval)
{
    QTemporaryDir dir;
    // A project window in NTSC, the format of a new one.
    test::FakeProjectWindow window(720, 480, 29.97);
    const VideoFormat format(QStringLiteral("NTSC"), 720, 480, 29.97);
    window.mMovie->LoadDefaultStartingPoints();
    // Named here: the default names are found by trying "Voyent Layer 2", 3, ...
    // against every layer, too slow for thousands.
    for (int i = 1; i < state.range(0); ++i) {
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(window.mMovie), QStringLiteral("Trip %1").arg(i));
        TripSegment::Create(layer)->CreatePoints(2, window.mMovie->MovieView());
        window.mMovie->AddLayer(layer);
    }
    const QString package = dir.filePath(QStringLiteral("Trips.vyop"));
    ProjectWriter writer;
    if (!writer.Save(package, *window.mMovie, format)) {
        state.SkipWithError("the first save failed");
        return;
    }
    for (auto _ : state) {
        if (!writer.Save(package, *window.mMovie, format)) {
            state.SkipWithError("a save failed");
            break;
        }
        if (!timeRemoval)
            state.PauseTiming();
        ProjectPackageWriter::WaitForRemovals();
        if (!timeRemoval)
            state.ResumeTiming();
    }
    state.counters["pictures"] = double(2 * state.range(0));
}

void BM_SaveManyTrips(benchmark::State& state)
{
    SaveManyTrips(state, false);
}
BENCHMARK(BM_SaveManyTrips)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveManyTripsAndRemoveOld(benchmark::State& state)
{
    SaveManyTrips(state, true);
}
BENCHMARK(BM_SaveManyTripsAndRemoveOld)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
