/*
 * Keeps one process-wide hook in a function-local static; Reached calls it with the step's name
 * only when one is set.
 */
#include "platform/SaveStepHook.h"

namespace vy::SaveStepHook {

namespace {
Hook& TheHook()
{
    static Hook hook;
    return hook;
}
} // namespace

void Set(Hook hook)
{
    TheHook() = std::move(hook);
}

void Reached(const char* step)
{
    if (const Hook& hook = TheHook())
        hook(step);
}

} // namespace vy::SaveStepHook
