#pragma once

namespace vy {

// View pixels to frame pixels, for the preview canvas (PreviewHost maps the
// other way). The integer product is formed first (in 64 bits, so large
// frames and views cannot overflow), then divided as a real and truncated
// toward zero.

// A view coordinate as frame pixels on one axis: v x frame / view.
int ViewToFrame(int v, int frameSize, int viewSize);

} // namespace vy
