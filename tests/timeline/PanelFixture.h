#pragma once

#include "model/Layer.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "tests/movie_widgets/PreviewWindow.h"
#include "timeline/VoyentEffect.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vy::test {

// The project window as the trip panel sees it: the selection of layers
// refills the panel; the insert mode goes to the canvas.
class PanelWindow : public PreviewWindow
{
public:
    QPointer<VoyentEffect> mPanel;

    void TripSegmentChanged() override
    {
        if (mPanel)
            mPanel->TripSegmentChanged();
    }
};

// A new project window's preview and trip panel, with its default trip
// layer selected.
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow.mMovie = mMovie;
        mHolder.resize(1000, 700);
        mCanvas = new MovieControl(&mHolder);
        mCanvas->setGeometry(9, 9, 720, 480);
        mWindow.mCanvas = mCanvas;
        mCanvas->Open(&mWindow);
        mPanel = new VoyentEffect(&mHolder);
        mPanel->move(742, 24);
        mWindow.mPanel = mPanel;
        mPanel->Bind(&mWindow, mCanvas, mMovie);
        mHolder.show();
        mMovie->LoadDefaultStartingPoints();
        mWindow.ClearMarks();
    }
    void TearDown() override { mMovie->SetProjectHost(nullptr); }

    std::shared_ptr<TripSegment> Trip() const { return mMovie->GetCurrentTripSegment(); }

    // Appends a layer holding one trip of count default points.
    std::shared_ptr<TripSegment> AddTripLayer(int count = 2)
    {
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(mMovie), QStringLiteral("Voyent Layer"));
        mMovie->AddLayer(layer);
        auto trip = TripSegment::Create(layer);
        trip->CreatePoints(count, mCanvas);
        return trip;
    }

    int LayerIndexOf(const std::shared_ptr<TripSegment>& trip) const
    {
        const auto& layers = mMovie->Layers();
        for (int i = 0; i < int(layers.size()); ++i)
            if (layers[size_t(i)] == trip->mLayer.lock())
                return i;
        return -1;
    }

    PanelWindow mWindow;
    std::shared_ptr<FxMovie> mMovie = FxMovie::Create(&mWindow);
    QWidget mHolder;
    MovieControl* mCanvas = nullptr;
    VoyentEffect* mPanel = nullptr;
};

} // namespace vy::test
