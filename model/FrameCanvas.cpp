#include "model/FrameCanvas.h"

#include <QPainter>
#include <algorithm>

namespace vy {

FrameCanvas::FrameCanvas(QImage& surface, Picture* picture)
    : mSurface(surface)
    , mPicture(picture)
{ }

FrameCanvas::~FrameCanvas()
{
    if (mPainter && mPainter->isActive())
        mPainter->end();
}

QImage& FrameCanvas::Pixels()
{
    if (mPainter && mPainter->isActive())
        mPainter->end();
    return mSurface;
}

QPainter& FrameCanvas::OpenPainter()
{
    if (!mPainter)
        mPainter = std::make_unique<QPainter>();
    if (!mPainter->isActive())
        mPainter->begin(&mSurface);
    return *mPainter;
}

FrameCanvas::PainterScope::PainterScope(FrameCanvas& canvas, const QRegion* clip)
    : mPainter(canvas.OpenPainter())
{
    mPainter.save();
    if (clip)
        mPainter.setClipRegion(*clip);
}

FrameCanvas::PainterScope::~PainterScope()
{
    mPainter.restore();
}

namespace {

// Room for overlay tiles, kept by each drawing thread from one picture to
// the next: at most a frame's colour and mask, whatever is drawn.
struct ScratchRoom
{
    std::unique_ptr<uchar[]> colour;
    std::unique_ptr<uchar[]> mask;
    size_t colourBytes = 0;
    size_t maskBytes = 0;
};

} // namespace

void FrameCanvas::Scratch(QSize size, QImage& colour, QImage& mask)
{
    thread_local ScratchRoom room;
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    // Rows of whole 32-bit words, as QImage wants them.
    const qsizetype maskLine = (w + 3) & ~3;
    const size_t colourBytes = size_t(w) * size_t(h) * 4;
    const size_t maskBytes = size_t(maskLine) * size_t(h);
    if (colourBytes > room.colourBytes) {
        room.colour.reset(new uchar[colourBytes]);
        room.colourBytes = colourBytes;
    }
    if (maskBytes > room.maskBytes) {
        room.mask.reset(new uchar[maskBytes]);
        room.maskBytes = maskBytes;
    }
    colour = QImage(room.colour.get(), w, h, qsizetype(w) * 4, QImage::Format_RGB32);
    mask = QImage(room.mask.get(), w, h, maskLine, QImage::Format_Grayscale8);
}

} // namespace vy
