#pragma once

#include "platform/Picture.h"

#include <QRect>
#include <memory>

class QImage;

namespace vy {

// The overlay into which one frame's trail, way points and vehicle are drawn
// before they are laid over the frame: a picture with a mask (white = nothing
// shows), as large as all the frame-sized screens a route touches, with the
// place of frame pixel (0, 0) inside it.
//
// Drawing is the program's main work, so the overlay remembers the box it was
// drawn into since it was last cleared and clears and lays over only that box.
// Anything that draws into mImage other than through these operations reports
// the box with MarkDirty; a picture it has not seen cleared counts as dirty whole.
class Foreground
{
public:
    PicturePtr mImage;
    int mOriginX = 0;
    int mOriginY = 0;

    // Replaces colour and mask under the picture's rectangle at (x, y) of mImage
    // (no blending); the picture's own mask is left all black.
    void CopyImageDestroyOriginal(Picture& picture, int x, int y);
    // The same result in the overlay; the picture keeps its mask.
    void CopyImage(const Picture& picture, int x, int y);
    // Lays every surface-sized tile of the overlay over the surface at (0, 0),
    // column by column, through the mask. Nothing happens for a null surface
    // or an overlay smaller than the surface.
    void DrawOnBackground(QImage* surface);
    // Picture and mask all white: nothing shows.
    void MakePristine();

    // Records that the box (mImage pixels) was drawn into.
    void MarkDirty(const QRect& box);
    // The box drawn into since the last clear, within mImage.
    QRect DirtyRect() const;

private:
    bool Tracks() const;

    std::weak_ptr<Picture> mTracked; // the picture mDirty describes
    QSize mTrackedSize;
    QRect mDirty;
};

} // namespace vy
