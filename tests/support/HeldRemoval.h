#pragma once

#include "platform/PlatformTestSeams.h"
#include "project/ProjectPackageWriter.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace vy::test {

// Holds the background removal of a save's old package after its first item,
// until Release() or until the removals are told to stop, so that a test sees
// the old package half-removed. The wait is bounded, so that a removal that
// never runs in the background fails the test instead of hanging it. When it
// goes, the removals are let go and waited for.
class HeldRemoval
{
public:
    HeldRemoval()
    {
        PlatformTestSeams::SetSaveStepHook([this](const char* step) {
            if (std::strcmp(step, "old package removal stopped") == 0)
                Release();
            else if (std::strcmp(step, "old package item removed") == 0 && std::this_thread::get_id() != mTestThread
                && !mHeld.exchange(true)) {
                mHolding.set_value();
                mReleased.wait_for(std::chrono::seconds(60));
            }
        });
    }
    ~HeldRemoval()
    {
        Release();
        ProjectPackageWriter::WaitForRemovals();
        PlatformTestSeams::SetSaveStepHook({});
    }
    HeldRemoval(const HeldRemoval&) = delete;
    HeldRemoval& operator=(const HeldRemoval&) = delete;

    // Waits until a removal is held: the one of the save before, not of a
    // later one (a background removal may not have started when its save returns).
    bool WaitUntilHeld() { return mHeldNow.wait_for(std::chrono::seconds(60)) == std::future_status::ready; }

    void Release()
    {
        std::call_once(mReleasing, [this] { mRelease.set_value(); });
    }

private:
    const std::thread::id mTestThread = std::this_thread::get_id();
    std::promise<void> mRelease;
    std::shared_future<void> mReleased = mRelease.get_future().share();
    std::once_flag mReleasing;
    std::promise<void> mHolding;
    std::shared_future<void> mHeldNow = mHolding.get_future().share();
    std::atomic<bool> mHeld { false };
};

} // namespace vy::test
