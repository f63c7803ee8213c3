#pragma once

#include "model/BackgroundSegment.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/MovieHost.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "tests/support/FakeProjectHost.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace vy::test {

class EditorWindow;

// A preview canvas that is a real widget, as the program's is, so the label
// editor can find its place on the screen. Counts and reports its repaints.
class FakeCanvas : public QWidget, public PreviewHost
{
public:
    EditorWindow* mWindow = nullptr;
    int mRefreshes = 0;
    std::function<void()> mOnRefresh;

    explicit FakeCanvas(QWidget* parent)
        : QWidget(parent)
    { }
    int ViewWidth() const override { return width(); }
    int ViewHeight() const override { return height(); }
    ProjectHost* GetProjectHost() const override;
    void Update(bool) override { }
    void Refresh() override
    {
        ++mRefreshes;
        if (mOnRefresh)
            mOnRefresh();
    }
    std::shared_ptr<Point> GetCurrentPoint() const override { return nullptr; }
};

// A project window holding a 720 x 480 canvas (the frame size, so preview
// and frame pixels agree) at (30, 40).
class EditorWindow : public QWidget, public FakeProjectHost
{
public:
    FakeCanvas* mCanvas;
    std::function<void()> mOnDirty;

    EditorWindow()
        : mCanvas(new FakeCanvas(this))
    {
        mCanvas->mWindow = this;
        mCanvas->setGeometry(30, 40, 720, 480);
        resize(800, 560);
    }
    void SetDirtyFlag(bool dirty) override
    {
        FakeProjectHost::SetDirtyFlag(dirty);
        if (mOnDirty)
            mOnDirty();
    }
    PreviewHost* MovieView() const override { return mCanvas; }
};

inline ProjectHost* FakeCanvas::GetProjectHost() const
{
    return mWindow;
}

class EditorMovie : public MovieHost, public std::enable_shared_from_this<EditorMovie>
{
public:
    EditorWindow* mWindow = nullptr;
    std::vector<std::shared_ptr<Layer>> mLayers;
    std::shared_ptr<Layer> mBackLayer;
    std::shared_ptr<BackgroundSegment> mBackSegment;
    std::shared_ptr<MapKeySegment> mMapKey;

    const std::vector<std::shared_ptr<Layer>>& Layers() const override { return mLayers; }
    ProjectHost* GetProjectHost() const override { return mWindow; }
    std::shared_ptr<BackgroundSegment> GetBackgroundSegment() const override { return mBackSegment; }
    std::shared_ptr<MapKeySegment> GetMapKeySegment() const override { return mMapKey; }
};

// A window, its movie, one layer with one trip, and points with labels on it.
struct LabelWorld
{
    EditorWindow mWindow;
    std::shared_ptr<EditorMovie> mMovie;
    std::shared_ptr<TripSegment> mTrip;

    LabelWorld()
    {
        mMovie = std::make_shared<EditorMovie>();
        mMovie->mWindow = &mWindow;
        mMovie->mBackLayer
            = std::make_shared<Layer>(std::weak_ptr<MovieHost>(mMovie), QStringLiteral("Background Layer"));
        mMovie->mBackSegment = BackgroundSegment::Create(mMovie->mBackLayer);
        mMovie->mMapKey = MapKeySegment::Create(mMovie->mBackLayer);
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(mMovie), QStringLiteral("Voyent Layer"));
        mMovie->mLayers.push_back(layer);
        mTrip = TripSegment::Create(layer);
    }
    LabelWorld(const LabelWorld&) = delete;
    LabelWorld& operator=(const LabelWorld&) = delete;

    // A new point of the trip at (x, y) and its label.
    std::shared_ptr<VYLabel> AddLabel(int x, int y, const QString& text)
    {
        auto point = Point::Create(mTrip, x, y);
        mTrip->mPoints.push_back(point);
        point->mLabel->mText = text;
        return point->mLabel;
    }
};

} // namespace vy::test
