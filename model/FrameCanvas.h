#pragma once

#include <QImage>
#include <QRegion>
#include <memory>

class QPainter;

namespace vy {

class Picture;

// The picture the steps of a frame draw on, with what they share while they
// draw: one painter for the steps that paint with QPainter (opened when one
// asks, closed before a step works on the pixels directly) and scratch
// room for the overlay passes.
class FrameCanvas
{
public:
    // picture: the frame picture, for steps that draw through a segment's own
    // drawing; surface is its image, or an image of its own (the preview).
    explicit FrameCanvas(QImage& surface, Picture* picture = nullptr);
    ~FrameCanvas();
    FrameCanvas(const FrameCanvas&) = delete;
    FrameCanvas& operator=(const FrameCanvas&) = delete;

    Picture* FramePicture() { return mPicture; }
    // The surface for direct pixel work: the painter is closed first.
    QImage& Pixels();

    // A painter on the surface in its starting state, clipped to clip when
    // one is given, for as long as the scope lives.
    class PainterScope
    {
    public:
        PainterScope(FrameCanvas& canvas, const QRegion* clip);
        ~PainterScope();
        PainterScope(const PainterScope&) = delete;
        PainterScope& operator=(const PainterScope&) = delete;
        QPainter& operator*() { return mPainter; }
        QPainter* operator->() { return &mPainter; }

    private:
        QPainter& mPainter;
    };

    // Scratch images of this size for overlay tiles, holding whatever they
    // happen to hold (the caller clears what it uses); valid until the next call.
    void Scratch(QSize size, QImage& colour, QImage& mask);

private:
    QPainter& OpenPainter();

    QImage& mSurface;
    Picture* mPicture;
    std::unique_ptr<QPainter> mPainter;
};

} // namespace vy
