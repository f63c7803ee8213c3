// A project data file read the way File > Open reads it (the root element cut
// out, then the movie document's tree), a few frames of it drawn as an export
// draws them, and the project written back. The package folder holds a
// backdrop and an icon with its mask, so the pictures the file names are read
// and drawn too.
#include "model/TripSegment.h"
#include "persistence/XMLToolbox.h"
#include "platform/MacRoman.h"
#include "tests/model/TextWriter.h"
#include "tests/movie/MovieFakes.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir dir;
    gDir = &dir;
    WritePackagePictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As File > Open does: the root element's content, else the whole text.
    const QString whole = DecodeTextFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString root = XMLToolbox::GetXMLTagRegion(whole, QStringLiteral("VoyentEffectDoc"));
    const QString text = root.isEmpty() ? whole : root;

    test::FakeProjectWindow window(160, 90, 25);
    window.mFolder = Package();
    FxMovie& movie = *window.mMovie;
    movie.HandleOpen(text);

    if (qEnvironmentVariableIsSet("VY_FUZZ_VERBOSE")) {
        std::fprintf(stderr, "drawing bytes %lld, frames %d\n", (long long)movie.DrawingBytesPerFrame(),
            movie.CalculateMovieFrameCount());
        for (const auto& trip : movie.GetAllTripSegments(0, false))
            std::fprintf(stderr, "trip: %zu points, width %d, fade %d\n", trip->mPoints.size(), trip->mLegWidth,
                trip->mFadeLength);
    }
    if (movie.DrawingBytesPerFrame() <= kHarnessBudgetBytes) {
        // Drawn as an export draws them, one after another into the same
        // picture, so each frame after the first redraws only what changed.
        const PicturePtr picture = Picture::Create(160, 90, Qt::black);
        const int count = movie.CalculateMovieFrameCount();
        for (const int frame : { -1, count / 2, count / 2 + 1, count })
            movie.DrawFrame(frame, *picture);
    }

    // Written back into a folder of its own, so every run reads the same pictures.
    window.mFolder = gDir->filePath(QStringLiteral("Saved.vyop"));
    test::TextWriter writer;
    movie.HandleSave(writer);
    return 0;
}
