#pragma once

#include "model/Layer.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "tests/support/FakeProjectHost.h"
#include "timeline/EffectView.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vy::test {

// The preview canvas as the timeline sees it: a recomposition tells the
// timeline, as the real canvas does.
class TimelinePreview : public PreviewHost
{
public:
    ProjectHost* mWindow = nullptr;
    QPointer<EffectView> mTimeline;
    std::shared_ptr<Point> mCurrent;
    int mUpdates = 0;

    int ViewWidth() const override { return mTargetWidth; }
    int ViewHeight() const override { return mTargetHeight; }
    ProjectHost* GetProjectHost() const override { return mWindow; }
    void Update(bool drag) override
    {
        ++mUpdates;
        if (mTimeline)
            mTimeline->MovieChanged(drag);
    }
    std::shared_ptr<Point> GetCurrentPoint() const override { return mCurrent; }
};

// The project window: records what the timeline and the panel ask of it.
class TimelineWindow : public FakeProjectHost
{
public:
    TimelinePreview mPreview;
    int mSelectionChanges = 0;
    QPointer<EffectView> mTimeline;

    TimelineWindow() { mPreview.mWindow = this; }
    PreviewHost* MovieView() const override { return const_cast<TimelinePreview*>(&mPreview); }
    void TripSegmentChanged() override
    {
        ++mSelectionChanges;
        if (mTimeline)
            mTimeline->Refresh();
    }
};

// A project window's timeline at the window's size (979 x 100, so the rows
// are 846 x 76 pixels) and 5 pixels per frame, over a movie of named layers.
class TimelineTest : public ::testing::Test
{
protected:
    void TearDown() override { mMovie->SetProjectHost(nullptr); }

    void SetUp() override
    {
        mMovie = FxMovie::Create(&mWindow);
        mHolder.resize(1000, 700);
        mView = new EffectView(&mHolder);
        mView->setGeometry(9, 532, 979, 100);
        mView->mTickScale = 5;
        mWindow.mPreview.mTimeline = mView;
        mWindow.mTimeline = mView;
        mView->Bind(&mWindow, mMovie);
        // Shown, so the controls are laid out for the window's width.
        mHolder.show();
    }

    // A click on row n of the layer column at x, as the canvas reports it.
    void ClickColumn(int x, int n)
    {
        const int y = RowY(n);
        ASSERT_TRUE(mView->LayerControlBox_MouseDown(x, y));
        mView->LayerControlBox_MouseDrag(x, y);
        mView->LayerControlBox_MouseUp(x, y);
    }

    // Appends a user layer with one trip of the given points (frame pixels).
    std::shared_ptr<Layer> AddTripLayer(const QString& name, int startFrame = 0, int pointCount = 2)
    {
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(mMovie), name);
        auto trip = TripSegment::Create(layer);
        trip->CreatePoints(pointCount, &mWindow.mPreview);
        trip->mStartFrame = startFrame;
        mMovie->AddLayer(layer);
        mView->UpdateVScroller();
        return layer;
    }

    std::shared_ptr<TripSegment> TripOf(const std::shared_ptr<Layer>& layer, int index = 0)
    {
        return std::dynamic_pointer_cast<TripSegment>(layer->mSegmentList.at(size_t(index)));
    }

    QStringList Names() const
    {
        QStringList names;
        for (const auto& layer : mMovie->Layers())
            names << layer->mName;
        return names;
    }

    int SelectedIndex() const
    {
        int found = -1;
        for (int i = 0; i < int(mMovie->Layers().size()); ++i)
            if (mMovie->Layers()[size_t(i)]->mSelected) {
                EXPECT_EQ(found, -1) << "more than one layer selected";
                found = i;
            }
        return found;
    }

    // The y of the middle of layer n's row in the canvases.
    int RowY(int n) const { return mView->GetLayerVisibleArea(n).top + 10; }

    std::shared_ptr<Layer> LayerAt(int n) const { return mMovie->Layers().at(size_t(n)); }

    void RemoveAllLayers()
    {
        while (!mMovie->Layers().empty())
            mMovie->RemoveLayerAt(0);
    }

    TimelineWindow mWindow;
    std::shared_ptr<FxMovie> mMovie;
    QWidget mHolder;
    EffectView* mView = nullptr;
};

} // namespace vy::test
