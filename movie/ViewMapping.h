#pragma once

namespace vy {

// Frame pixels to view pixels and back, for the preview canvas. The integer
// product is formed first (in 64 bits, so large frames and views cannot
// overflow), then divided as a real and truncated toward zero.

// A coordinate or length in frame pixels as view pixels: n x view / frame.
// Both axes use the width ratio in this direction.
int FrameToView(int n, int viewWidth, int frameWidth);

// A view coordinate as frame pixels on one axis: v x frame / view.
int ViewToFrame(int v, int frameSize, int viewSize);

} // namespace vy
