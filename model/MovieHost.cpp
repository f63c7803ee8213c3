/*
 * Finds the preview canvas through the project window; nullptr when either is missing.
 */
#include "model/MovieHost.h"

#include "model/ProjectHost.h"

namespace vy {

PreviewHost* MovieHost::MovieView() const
{
    ProjectHost* window = GetProjectHost();
    return window ? window->MovieView() : nullptr;
}

} // namespace vy
