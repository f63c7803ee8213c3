// Speed of opening a project of many layers: a package of N layers, each one
// trip of two points with the stock jet (two pictures per trip), written once
// into the temporary folder (TMPDIR) as File > Save writes it. Wall clock.
//
// BM_OpenInWindow opens it as File > Open does: the application's open into a
// new project window, which then shows it (its pending events, the painting
// among them, handled); the window is closed outside the timing.
// BM_ReadIntoDocument reads the same data file into a movie document of its
// own, as the window's open does before it takes the project over, and draws
// its first frame. Opening in the window should cost little more than that.
// BM_NewLayerAmongMany names a new layer among as many others. BM_OpenLabels
// opens projects whose labels make their memory count work (many families,
// many scripts, many CJK lines in one family, a line of many blocks, Arabic
// in a generic family, short labels) and times the first label edit's check
// after it; BM_OpenLabelsInWindow opens those of short labels again and again.

#include "app/App.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "bench/BenchMain.h"
#include "bench/LabelTexts.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "project/ProjectFiles.h"
#include "project/ProjectPackageWriter.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "tests/movie/MovieFakes.h"
#include "tests/support/ScopedPrefs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

using namespace vy;

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Reads the package's data file into a movie document of its own, as the
// window's open does, and draws the document's first frame; an empty text,
// else what failed.
QString ReadIntoDocument(const QString& package)
{
    const VideoFormatRegistry formats;
    QString dataFile;
    QString folder;
    QString whole;
    QString message;
    if (!ProjectFiles::LocateProject(package, dataFile, folder)
        || !ProjectFiles::ReadDataFile(dataFile, folder, whole, message))
        return QStringLiteral("the data file could not be read");
    bool found = false;
    const QString text = ProjectFiles::CutRootElement(whole, found);
    ProjectReader::Defaults defaults;
    defaults.mFormat = formats.GetNamedVideoFormat(QStringLiteral("NTSC"));
    defaults.mBackdropForFormat = [](const VideoFormat& format) {
        return Picture::Create(format.Width(), format.Height(), QColor(30, 90, 160));
    };
    ProjectReader reader(formats);
    if (!reader.Read(folder, text, defaults))
        return QStringLiteral("the project could not be read");
    const PicturePtr frame = Picture::Create(reader.Format()->Width(), reader.Format()->Height(), Qt::black);
    reader.Document()->DrawFrame(0, *frame);
    benchmark::DoNotOptimize(frame->Image().constBits());
    return {};
}

// The package `name`, its project made by `fill` in a window of the NTSC
// format, made on first use and, where readOnce, read once, so that the
// first timed opening, whichever it is, does not pay for the pictures just
// written.
QString Written(const QString& name, const std::function<void(test::FakeProjectWindow&)>& fill, bool readOnce = true)
{
    static std::map<QString, QString> made;
    if (const auto it = made.find(name); it != made.end())
        return it->second;
    test::FakeProjectWindow window(720, 480, 29.97);
    const VideoFormat format(QStringLiteral("NTSC"), 720, 480, 29.97);
    fill(window);
    const QString package = Folder().filePath(name + QStringLiteral(".vyop"));
    ProjectWriter writer;
    if (!writer.Save(package, *window.mMovie, format))
        return {};
    ProjectPackageWriter::WaitForRemovals();
    if (readOnce && !ReadIntoDocument(package).isEmpty())
        return {};
    made[name] = package;
    return package;
}

// The package of `layers` one-trip layers.
QString Package(int layers)
{
    return Written(QStringLiteral("Layers %1").arg(layers), [layers](test::FakeProjectWindow& window) {
        for (int i = 0; i < layers; ++i) {
            // Named as a file names them: a new layer's name is made unique among all the others.
            auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(window.mMovie));
            layer->mName = QStringLiteral("Trip %1").arg(i);
            TripSegment::Create(layer)->CreatePoints(2, window.mMovie->MovieView());
            window.mMovie->AddLayer(layer);
        }
    });
}

// Projects whose labels make the memory count work (bench::ProjectLabels):
// many families, many scripts, many short labels, a few, CJK lines in one
// family, a line of many blocks, a million Arabic characters. Not read
// before it is timed: the first opening in the process counts the labels
// first, as a program just started does.
QString LabelPackage(int kind)
{
    return Written(
        QStringLiteral("Labels %1").arg(kind),
        [kind](test::FakeProjectWindow& window) {
            auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(window.mMovie));
            layer->mName = QStringLiteral("Labels");
            window.mMovie->AddLayer(layer);
            auto trip = TripSegment::Create(layer);
            int i = 0;
            for (const bench::ProjectLabel& made : bench::ProjectLabels(kind)) {
                trip->mPoints.push_back(Point::Create(trip, 20 + i % 680, 20 + i * 7 % 440));
                VYLabel& label = *trip->mPoints.back()->mLabel;
                label.mText = made.text;
                label.mFont = made.family;
                label.SetFontSize(made.pixelSize);
                ++i;
            }
        },
        false);
}

// Opens the package as File > Open does into a new application's window,
// timed where timeOpen, then calls `after` with the window, timed. False when
// the project did not open.
bool OpenAndThen(
    benchmark::State& state, const QString& package, bool timeOpen, const std::function<void(MainWindow&)>& after = {})
{
    state.PauseTiming();
    auto app = std::make_unique<App>(
        []() -> std::unique_ptr<ProjectWindow> { return std::make_unique<MainWindowProjectWindow>(); });
    app->LoadPreferences();
    QCoreApplication::processEvents();
    if (timeOpen)
        state.ResumeTiming();
    app->HandleOpen(package);
    QCoreApplication::processEvents();
    if (timeOpen)
        state.PauseTiming();
    const bool opened = app->MainWindows().size() == 1
        && ProjectFiles::SamePath(app->MainWindows().front()->GetProjectFolder(), package);
    if (opened && after) {
        MainWindow* window = static_cast<MainWindowProjectWindow*>(app->MainWindows().front())->Window();
        state.ResumeTiming();
        after(*window);
        state.PauseTiming();
    }
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    return opened;
}

// Opens the package at each iteration as OpenAndThen does, with preferences
// of the benchmark's own; an error where it was not written or did not open
// cleanly (a message came up).
void OpenEach(
    benchmark::State& state, const QString& package, bool timeOpen, const std::function<void(MainWindow&)>& after = {})
{
    if (package.isEmpty()) {
        state.SkipWithError("the package could not be written");
        return;
    }
    test::ScopedPrefs prefs(Folder().filePath(QStringLiteral("config")));
    QStringList messages;
    SetMessageDialogHandler([&messages](const MessageDialogRequest& request) {
        messages << request.mMessage;
        return MessageDialogResult::Action;
    });
    for (auto _ : state) {
        if (!OpenAndThen(state, package, timeOpen, after) || !messages.isEmpty()) {
            state.SkipWithError("the project did not open");
            break;
        }
    }
    SetMessageDialogHandler({});
}

void BM_OpenInWindow(benchmark::State& state)
{
    OpenEach(state, Package(int(state.range(0))), true);
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(BM_OpenInWindow)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) the labels (LabelPackage), range(1) what is timed: 0 the opening
// in a window, 1 what the window's first label edit checks first (the
// label's text against the memory the rest of the project takes to draw).
// Once each, in a process of its own (--benchmark_filter): the first time
// is the one a user meets.
void BM_OpenLabels(benchmark::State& state)
{
    const bool firstEdit = state.range(1) != 0;
    const auto check = [](MainWindow& window) {
        const auto points = window.Movie()->GetAllTripSegmentPoints(0, false);
        const MovieHost::LabelTextCheck refusal = window.Movie()->MakeLabelTextCheck(*points.front()->mLabel);
        benchmark::DoNotOptimize(refusal(QStringLiteral("Port Alba")));
    };
    OpenEach(
        state, LabelPackage(int(state.range(0))), !firstEdit, firstEdit ? check : std::function<void(MainWindow&)>());
}
BENCHMARK(BM_OpenLabels)
    ->ArgNames({ "labels", "firstedit" })
    ->ArgsProduct({ { bench::kManyFamilies, bench::kManyScripts, bench::kShortLabels, bench::kFewLabels,
                        bench::kCjkOneFamily, bench::kCjkOneFamilyTenThousand, bench::kManyBlocks, bench::kArabic },
        { 0, 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The projects of short labels (bench::kShortLabels, bench::kFewLabels)
// opened again and again in one process, after one reading.
void BM_OpenLabelsInWindow(benchmark::State& state)
{
    const QString package = LabelPackage(int(state.range(0)));
    if (!package.isEmpty())
        benchmark::DoNotOptimize(ReadIntoDocument(package));
    OpenEach(state, package, true);
}
BENCHMARK(BM_OpenLabelsInWindow)
    ->ArgName("labels")
    ->Arg(bench::kShortLabels)
    ->Arg(bench::kFewLabels)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadIntoDocument(benchmark::State& state)
{
    const QString package = Package(int(state.range(0)));
    if (package.isEmpty()) {
        state.SkipWithError("the package could not be written");
        return;
    }
    for (auto _ : state) {
        if (const QString failed = ReadIntoDocument(package); !failed.isEmpty()) {
            state.SkipWithError(failed.toUtf8().constData());
            break;
        }
    }
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(BM_ReadIntoDocument)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The name of a new layer (the timeline's add button) among N layers that
// already hold "Voyent Layer", "Voyent Layer 2", ... "Voyent Layer N".
void BM_NewLayerAmongMany(benchmark::State& state)
{
    test::FakeProjectWindow window(720, 480, 29.97);
    for (int i = 1; i <= state.range(0); ++i) {
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(window.mMovie));
        layer->mName = i == 1 ? QStringLiteral("Voyent Layer") : QStringLiteral("Voyent Layer %1").arg(i);
        window.mMovie->AddLayer(layer);
    }
    const QString expected = QStringLiteral("Voyent Layer %1").arg(state.range(0) + 1);
    for (auto _ : state) {
        const Layer layer(std::weak_ptr<MovieHost>(window.mMovie), QStringLiteral("Voyent Layer"));
        if (layer.mName != expected) {
            state.SkipWithError("the new layer's name is not the next free one");
            break;
        }
    }
}
BENCHMARK(BM_NewLayerAmongMany)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
