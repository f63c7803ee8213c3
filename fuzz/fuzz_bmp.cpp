// A package's BMP members: the bytes as an icon picture and its mask, read
// the way a project's Icon element reads them, turned as a vehicle is turned
// on every leg, and centred on a frame as a stored backdrop is.
#include "model/Icon.h"
#include "model/PreviewHost.h"
#include "model/TripDrawing.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>

using namespace vy;

namespace {
QTemporaryDir* gDir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Decoded pictures up to 16 MB (the program allows Qt's 128 MB): turning
    // larger ones only slows the search down.
    QImageReader::setAllocationLimit(16);
    static QTemporaryDir dir;
    gDir = &dir;
    QDir(dir.path()).mkpath(QStringLiteral("Fuzz.vyop/icons"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString package = gDir->filePath(QStringLiteral("Fuzz.vyop"));
    for (const char* name : { "icons/icon_1.bmp", "icons/mask_1.bmp" }) {
        QFile file(package + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Icon icon(nullptr, nullptr, 0.0);
    icon.HandleOpen(QStringLiteral("<Icon fileID=\"1\" trailAngle=\"0.7\"/>"), package);
    const PicturePtr image = icon.GetImage();
    if (!image)
        return 0;
    // A long thin picture turned needs a canvas of its length squared: the
    // program allows that within its drawing budget, a quick search does not.
    const QSize turned = TripDrawing::HoldRotationSize(image->Width(), image->Height(), 0.7);
    if (int64_t(turned.width()) * turned.height() <= 4 * 1024 * 1024)
        TripDrawing::TurnIcon(*image, 0.7);
    const PicturePtr frame = Picture::Create(160, 90, Qt::black);
    PreviewHost::CenterSourceOnDestination(*frame, *image);
    return 0;
}
