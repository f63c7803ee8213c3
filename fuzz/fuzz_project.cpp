// A project data file opened the way File > Open opens it (read from its
// package, the root element cut out, the text read into a movie document and
// its format), a few frames of it drawn as an export draws them, and the
// project saved as File > Save saves it, into a package of its own. The
// package read holds a backdrop and an icon with its mask, so the pictures
// the file names are read, drawn and written too.
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "project/ProjectFiles.h"
#include "project/ProjectPackageWriter.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <memory>

using namespace vy;

namespace {

// Far below the program's own budget: with the sanitizers every pixel costs
// tens of times more, and a fuzzing run must stay quick and small.
constexpr int64_t kHarnessBudgetBytes = 4 * 1024 * 1024;

QTemporaryDir* gDir = nullptr;

QString Package()
{
    return gDir->filePath(QStringLiteral("Fuzz.vyop"));
}

void WritePackagePictures()
{
    const QDir package(Package());
    package.mkpath(QStringLiteral("icons"));
    package.mkpath(QStringLiteral("backgrounds"));
    QImage backdrop(160, 90, QImage::Format_RGB32);
    backdrop.fill(qRgb(30, 90, 160));
    backdrop.save(package.filePath(QStringLiteral("backgrounds/image_1.bmp")), "BMP");
    QImage icon(12, 8, QImage::Format_RGB32);
    icon.fill(qRgb(200, 20, 20));
    icon.save(package.filePath(QStringLiteral("icons/icon_1.bmp")), "BMP");
    QImage mask(12, 8, QImage::Format_Grayscale8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            mask.scanLine(y)[x] = uchar(x * 20);
    mask.save(package.filePath(QStringLiteral("icons/mask_1.bmp")), "BMP");
}

// What a project window holds before a project is read into it: a small
// format of its own, and a backdrop of the project's frame, refused (as a
// window refuses one it cannot make) beyond what the harness draws.
ProjectReader::Defaults WindowDefaults()
{
    ProjectReader::Defaults defaults;
    defaults.mFormat = VideoFormat::Create(QStringLiteral("Fuzz"), 160, 90, 25);
    defaults.mLeadInFrames = 25;
    defaults.mLeadOutFrames = 25;
    defaults.mBackdropForFormat = [](const VideoFormat& format) -> PicturePtr {
        if (int64_t(format.Width()) * format.Height() * 4 > kHarnessBudgetBytes)
            return nullptr;
        return Picture::Create(format.Width(), format.Height(), QColor(30, 90, 160));
    };
    return defaults;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Every save syncs its disk before the switch: on a memory disk that costs nothing.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir()
            ? QStringLiteral("/dev/shm/fuzz_project-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/fuzz_project-XXXXXX"));
    gDir = &dir;
    WritePackagePictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As File > Open does: the data file of the package, its root element's
    // content (else the whole text), read into a document of its own.
    {
        QFile file(Package() + QLatin1Char('/') + ProjectFiles::DataFileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    QString dataFile;
    QString folder;
    QString whole;
    QString message;
    if (!ProjectFiles::LocateProject(Package(), dataFile, folder)
        || !ProjectFiles::ReadDataFile(dataFile, folder, whole, message))
        return 0;
    bool found = false;
    const QString text = ProjectFiles::CutRootElement(whole, found);
    const VideoFormatRegistry formats;
    ProjectReader reader(formats);
    if (!reader.Read(folder, text, WindowDefaults()))
        return 0;
    FxMovie& movie = *reader.Document();
    const VideoFormat& format = *reader.Format();

    if (qEnvironmentVariableIsSet("VY_FUZZ_VERBOSE")) {
        std::fprintf(stderr, "format %dx%d, drawing bytes %lld, frames %d\n", format.Width(), format.Height(),
            (long long)movie.DrawingBytesPerFrame(), movie.CalculateMovieFrameCount());
        for (const auto& trip : movie.GetAllTripSegments(0, false))
            std::fprintf(stderr, "trip: %zu points, width %d, fade %d\n", trip->mPoints.size(), trip->mLegWidth,
                trip->mFadeLength);
    }
    if (movie.DrawingBytesPerFrame() <= kHarnessBudgetBytes) {
        // Drawn as an export draws them, one after another into the same
        // picture, so each frame after the first redraws only what changed.
        const PicturePtr picture = Picture::Create(format.Width(), format.Height(), Qt::black);
        const int count = movie.CalculateMovieFrameCount();
        for (const int frame : { -1, count / 2, count / 2 + 1, count })
            movie.DrawFrame(frame, *picture);
    }

    // Saved as File > Save saves it, over the package of the run before.
    ProjectWriter writer;
    writer.Save(gDir->filePath(QStringLiteral("Saved.vyop")), movie, format);
    ProjectPackageWriter::WaitForRemovals();
    return 0;
}
