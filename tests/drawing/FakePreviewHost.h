#pragma once

#include "model/PreviewHost.h"

namespace vy::test {

// A preview canvas without a window: the frame size, rate and wrap flags are
// plain fields; the view is the frame size unless a test sets another.
class FakePreviewHost : public PreviewHost
{
public:
    FakePreviewHost(int width = 720, int height = 480, double fps = 24.0)
    {
        mTargetWidth = width;
        mTargetHeight = height;
        mTargetFPS = fps;
        mViewWidth = width;
        mViewHeight = height;
    }

    int mViewWidth = 720;
    int mViewHeight = 480;
    std::shared_ptr<Point> mCurrent;
    int mUpdates = 0;

    int ViewWidth() const override { return mViewWidth; }
    int ViewHeight() const override { return mViewHeight; }
    ProjectHost* GetProjectHost() const override { return nullptr; }
    void Update(bool) override { ++mUpdates; }
    std::shared_ptr<Point> GetCurrentPoint() const override { return mCurrent; }
};

} // namespace vy::test
