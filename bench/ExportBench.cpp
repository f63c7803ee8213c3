// Speed of a whole export: the default trip on the 1920 x 1080 built-in map,
// drawn by the movie document's frame loop on this thread and handed to each
// output kind's writer, which converts, compresses and writes behind it.
// Items per second are frames per second of the whole export, wall clock.
//
// Baselines in the same run: the drawing alone, and a one-thread loop that
// draws each frame and saves it as a JPEG before drawing the next.
//
//   ExportBench --dump=<file>   writes the same frames as raw BGRA (bgr0) for
//                               the ffmpeg command line, then exits
//   ExportBench --settings      prints the encoder settings an export uses
//
// scripts/bench-export.sh runs both beside the ffmpeg command line.

#include "bench/BenchMain.h"
#include "model/BackgroundSegment.h"
#include "model/TripSegment.h"
#include "movie/CompressionSettings.h"
#include "movie/FxMovie.h"
#include "movie/MovWriter.h"
#include "movie/MovieOutputSetup.h"
#include "stock/StockPictures.h"
#include "tests/movie/MovieFakes.h"
#include "tests/movie/ScriptedOutputHost.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace vy;
using Codec = CompressionSettings::Codec;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFPS = 24;
// Frames of one export: the default trip stretched to this many frames.
constexpr int kFrames = 240;
const CompressionSettings kBase = [] {
    CompressionSettings s;
    s.mQuality = 75;
    s.mKeyFrameInterval = 24;
    return s;
}();

// A canvas that does with each frame what a test asks (nothing, by default).
class BenchCanvas : public test::FakeCanvas
{
public:
    std::function<void(const PicturePtr&)> mOnFrame;
    void ShowFrame(const std::shared_ptr<Picture>& frame) override
    {
        if (mOnFrame)
            mOnFrame(frame);
    }
};

class BenchWindow : public test::FakeProjectWindow
{
public:
    BenchCanvas mBenchCanvas;
    BenchWindow()
        : FakeProjectWindow(kWidth, kHeight, kFPS)
    {
        mBenchCanvas.mWindow = this;
        mBenchCanvas.mTargetWidth = kWidth;
        mBenchCanvas.mTargetHeight = kHeight;
        mBenchCanvas.mTargetFPS = kFPS;
    }
    PreviewHost* MovieView() const override { return const_cast<BenchCanvas*>(&mBenchCanvas); }
};

// A project window with the default trip on the HD map, its output going to
// a temporary folder.
struct Project
{
    QTemporaryDir folder;
    BenchWindow window;
    test::ScriptedOutputHost host;

    Project()
    {
        window.mFolder = QDir(folder.path()).filePath(QStringLiteral("Bench.vyop"));
        QDir().mkpath(window.mFolder);
        const PicturePtr map = USCanadaMexicoHD();
        window.mMovie->GetBackgroundSegment()->mFrameBackdrop = map ? map->Clone() : Picture::Create(kWidth, kHeight);
        window.mMovie->Export().SetOutputHost(&host);
        window.mMovie->LoadDefaultStartingPoints();
        // The default trip, lasting kFrames frames.
        const auto trip = window.mMovie->GetCurrentTripSegment();
        trip->mEffectDurationChoice = 1;
        trip->mEffectTime = int(kFrames / kFPS);
        host.sequenceFolderAnswer = QDir(folder.path()).filePath(QStringLiteral("Image Sequence"));
    }
    int Frames() { return window.mMovie->CalculateMovieFrameCount() + 1; }
    void Clean()
    {
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Bench.mov")));
        QDir(host.sequenceFolderAnswer).removeRecursively();
    }
};

long PeakRssMB()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void Export(benchmark::State& state, int kind, Codec codec)
{
    Project project;
    project.host.compressionChoice = kBase;
    project.host.compressionChoice.mCodec = codec;
    project.window.mBenchCanvas.mExportType = kind;
    const int frames = project.Frames();
    for (auto _ : state) {
        project.window.mMovie->RenderMovie(true);
        state.PauseTiming();
        project.Clean();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["frames"] = frames;
    state.counters["peak RSS MB"] = double(PeakRssMB());
}

void BM_Export_H264(benchmark::State& state)
{
    Export(state, kExportCompressed, Codec::H264);
}
void BM_Export_MotionJPEG(benchmark::State& state)
{
    Export(state, kExportCompressed, Codec::MotionJPEG);
}
void BM_Export_ProRes422(benchmark::State& state)
{
    Export(state, kExportCompressed, Codec::ProRes422);
}
void BM_Export_HEVC(benchmark::State& state)
{
    Export(state, kExportCompressed, Codec::HEVC);
}
void BM_Export_Uncompressed(benchmark::State& state)
{
    Export(state, kExportUncompressed, Codec::None);
}
void BM_Export_JPEGFolder(benchmark::State& state)
{
    Export(state, kExportImageSequence, Codec::None);
}

// The frame loop drawing into the canvas only (a preview without pacing).
void BM_DrawOnly(benchmark::State& state)
{
    Project project;
    const int frames = project.Frames();
    for (auto _ : state)
        project.window.mMovie->RenderMovie(false);
    state.SetItemsProcessed(state.iterations() * frames);
}

// Draw a frame, save it as a JPEG at quality 100, then draw the next.
void BM_OneThreadDrawAndSaveJPEG(benchmark::State& state)
{
    Project project;
    const QDir out(project.folder.path());
    int64_t index = 0;
    project.window.mBenchCanvas.mOnFrame = [&](const PicturePtr& frame) {
        QImageWriter writer(out.filePath(QStringLiteral("%1.jpg").arg(index++ % 16, 6, 10, QLatin1Char('0'))), "jpg");
        writer.setQuality(100);
        writer.write(frame->Image());
    };
    const int frames = project.Frames();
    for (auto _ : state)
        project.window.mMovie->RenderMovie(false);
    state.SetItemsProcessed(state.iterations() * frames);
}

// The frames of an export as raw BGRA, for the ffmpeg command line.
int Dump(const QString& path)
{
    Project project;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    bool ok = true;
    project.window.mBenchCanvas.mOnFrame = [&](const PicturePtr& frame) {
        const QImage& image = frame->Image();
        for (int y = 0; y < image.height() && ok; ++y)
            ok = file.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4)
                == qint64(image.width()) * 4;
    };
    project.window.mMovie->RenderMovie(false);
    std::printf("frames=%d width=%d height=%d fps=%g\n", project.Frames(), kWidth, kHeight, kFPS);
    return ok && file.flush() ? 0 : 1;
}

void PrintSettings()
{
    std::printf("crf=%d qscale=%d proresquant=%d keyint=%d preset=veryfast\n", MovWriter::X26xCrf(kBase.mQuality),
        MovWriter::JpegQScale(kBase.mQuality), MovWriter::ProResQuant(kBase.mQuality), kBase.mKeyFrameInterval);
}

} // namespace

BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OneThreadDrawAndSaveJPEG)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Export_JPEGFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Export_H264)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Export_MotionJPEG)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Export_ProRes422)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Export_HEVC)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Export_Uncompressed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            return Dump(QString::fromLocal8Bit(argv[i] + 7));
        if (std::strcmp(argv[i], "--settings") == 0) {
            PrintSettings();
            return 0;
        }
    }
    return vy::bench::RunBenchmarks(argc, argv);
}
