/*
 * By default, each playback frame goes at once to the preview canvas, when there is one.
 */
#include "model/ProjectHost.h"

#include "model/PreviewHost.h"

namespace vy {

void ProjectHost::PresentPlaybackFrame(const std::shared_ptr<Picture>& frame)
{
    if (PreviewHost* view = MovieView())
        view->ShowFrame(frame);
}

} // namespace vy
