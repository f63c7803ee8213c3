#include "window/WindowServices.h"

namespace vy {

namespace {
WindowServices* gServices = nullptr;
}

WindowServices* GetWindowServices()
{
    return gServices;
}

void SetWindowServices(WindowServices* services)
{
    gServices = services;
}

} // namespace vy
