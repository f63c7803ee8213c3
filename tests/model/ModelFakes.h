#pragma once

#include "model/BackgroundSegment.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/MovieHost.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "persistence/XMLToolbox.h"
#include "tests/support/FakeProjectHost.h"

#include <QString>
#include <memory>
#include <vector>

namespace vy::test {

// A preview canvas of a given on-screen size.
class FakePreview : public PreviewHost
{
public:
    int mViewWidth = 720;
    int mViewHeight = 480;
    ProjectHost* mWindow = nullptr;
    std::shared_ptr<Point> mCurrent;
    int mUpdates = 0;

    int ViewWidth() const override { return mViewWidth; }
    int ViewHeight() const override { return mViewHeight; }
    ProjectHost* GetProjectHost() const override { return mWindow; }
    void Update(bool) override { ++mUpdates; }
    std::shared_ptr<Point> GetCurrentPoint() const override { return mCurrent; }
};

// A project window with its preview, folder and picture counters.
class FakeWindow : public FakeProjectHost
{
public:
    FakePreview mPreview;

    FakeWindow() { mPreview.mWindow = this; }
    PreviewHost* MovieView() const override { return const_cast<FakePreview*>(&mPreview); }
};

// A movie document with its background layer (backdrop, then map key) and
// user layers, built the two-step way the real document is.
class FakeMovie : public MovieHost, public std::enable_shared_from_this<FakeMovie>
{
public:
    FakeWindow* mWindow = nullptr;
    std::vector<std::shared_ptr<Layer>> mLayers;
    std::shared_ptr<Layer> mBackLayer;
    std::shared_ptr<BackgroundSegment> mBackSegment;
    std::shared_ptr<MapKeySegment> mMapKey;

    static std::shared_ptr<FakeMovie> Create(FakeWindow* window)
    {
        auto movie = std::make_shared<FakeMovie>();
        movie->mWindow = window;
        movie->mBackLayer
            = std::make_shared<Layer>(std::weak_ptr<MovieHost>(movie), QStringLiteral("Background Layer"));
        movie->mBackSegment = BackgroundSegment::Create(movie->mBackLayer);
        movie->mMapKey = MapKeySegment::Create(movie->mBackLayer);
        return movie;
    }

    // A new user layer appended to the list (the name made unique).
    std::shared_ptr<Layer> AddLayer(const QString& name)
    {
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(shared_from_this()), name);
        mLayers.push_back(layer);
        return layer;
    }

    // What the movie document does with a project text: the first Layer
    // element is the background layer's, every further one a new user layer.
    void OpenLayers(const QString& fileText)
    {
        using namespace XMLToolbox;
        const QString root = GetXMLTagRegion(fileText, QStringLiteral("VoyentEffectDoc"));
        mLayers.clear();
        int pos = 0;
        for (bool first = true;; first = false) {
            const QString element = GetXMLTagRegion(root, Layer::xmlTag(), pos, true);
            if (element.isEmpty())
                break;
            if (first) {
                mBackLayer->HandleOpen(element);
                continue;
            }
            auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(shared_from_this()));
            layer->HandleOpen(element);
            mLayers.push_back(layer);
        }
    }

    // The background layer's element, then every user layer's.
    bool SaveLayers(UberWriteable& writer)
    {
        bool ok = mBackLayer->HandleSave(writer);
        for (const auto& layer : mLayers)
            ok = layer->HandleSave(writer) && ok;
        return ok;
    }

    const std::vector<std::shared_ptr<Layer>>& Layers() const override { return mLayers; }
    ProjectHost* GetProjectHost() const override { return mWindow; }
    std::shared_ptr<BackgroundSegment> GetBackgroundSegment() const override { return mBackSegment; }
    std::shared_ptr<MapKeySegment> GetMapKeySegment() const override { return mMapKey; }
};

// A window, its movie and one user layer holding one trip: what every trip
// needs around it.
struct TripWorld
{
    FakeWindow mWindow;
    std::shared_ptr<FakeMovie> mMovie = FakeMovie::Create(&mWindow);
    std::shared_ptr<Layer> mLayer = mMovie->AddLayer(QStringLiteral("Voyent Layer"));
    std::shared_ptr<TripSegment> mTrip = TripSegment::Create(mLayer);

    TripWorld() = default;
    TripWorld(const TripWorld&) = delete;
    TripWorld& operator=(const TripWorld&) = delete;
};

} // namespace vy::test
