/*
 * Keeps the single process-wide WindowServices pointer that the application sets and windows read;
 * WindowFormats falls back to a registry made on first use while none is set.
 */
#include "window/WindowServices.h"

#include "movie/VideoFormatRegistry.h"

namespace vy {

namespace {
WindowServices* gServices = nullptr;
}

WindowServices* GetWindowServices()
{
    return gServices;
}

VideoFormatRegistry& WindowFormats()
{
    if (gServices)
        return gServices->Formats();
    // Made on first use and kept for the rest of the run, even after services are set.
    static VideoFormatRegistry builtIns;
    return builtIns;
}

void SetWindowServices(WindowServices* services)
{
    gServices = services;
}

} // namespace vy
