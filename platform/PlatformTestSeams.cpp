/*
 * Keeps the platform layer's test switches: a save-step hook, called only when one is set, and one
 * byte budget that FailCheckedWritesAfter sets and CheckedWriteAllowance draws down for all
 * threads together.
 */
#include "platform/PlatformTestSeams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace vy::PlatformTestSeams {

namespace {

StepHook& TheStepHook()
{
    static StepHook hook;
    return hook;
}

std::atomic<bool> gBudgetOn { false };
std::atomic<qint64> gBudgetLeft { 0 };
std::atomic<int> gBudgetError { ENOSPC };

} // namespace

void SetSaveStepHook(StepHook hook)
{
    TheStepHook() = std::move(hook);
}

void SaveStepReached(const char* step)
{
    if (const StepHook& hook = TheStepHook())
        hook(step);
}

void FailCheckedWritesAfter(qint64 bytes, int error)
{
    gBudgetError.store(error);
    gBudgetLeft.store(std::max<qint64>(bytes, 0));
    gBudgetOn.store(bytes >= 0);
}

qint64 CheckedWriteAllowance(qint64 length, int& error)
{
    if (!gBudgetOn.load(std::memory_order_relaxed))
        return length;
    // fetch_sub may take the budget below zero: with 10 left, writes of 4 then 8 get 4 and 6, and
    // every later write gets 0.
    const qint64 before = gBudgetLeft.fetch_sub(length);
    error = gBudgetError.load();
    return before <= 0 ? 0 : std::min(before, length);
}

} // namespace vy::PlatformTestSeams
