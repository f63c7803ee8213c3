#pragma once

#include "model/BackgroundSegment.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "tests/movie_widgets/PreviewWindow.h"

#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <memory>
#include <vector>

namespace vy::test {

// A shown canvas of the given size in a window with its movie, opened as a
// project window opens it ("NTSC", the built-in map).
struct PreviewWorld
{
    PreviewWindow mWindow;
    std::shared_ptr<FxMovie> mMovie = FxMovie::Create(&mWindow);
    MovieControl mCanvas;

    explicit PreviewWorld(int viewWidth = 720, int viewHeight = 480)
    {
        mWindow.mCanvas = &mCanvas;
        mWindow.mMovie = mMovie;
        mCanvas.resize(viewWidth, viewHeight);
        mCanvas.Open(&mWindow);
        mCanvas.show();
        (void)QTest::qWaitForWindowExposed(&mCanvas);
    }
    PreviewWorld(const PreviewWorld&) = delete;
    PreviewWorld& operator=(const PreviewWorld&) = delete;

    // A new layer holding one trip with points at the frame positions.
    std::shared_ptr<TripSegment> AddTrip(const std::vector<QPoint>& points, bool selected = true)
    {
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(mMovie), QStringLiteral("Voyent Layer"));
        mMovie->AddLayer(layer);
        auto trip = TripSegment::Create(layer);
        for (const QPoint& p : points)
            trip->mPoints.push_back(Point::Create(trip, p.x(), p.y()));
        if (selected)
            for (const auto& other : mMovie->Layers())
                other->mSelected = other == layer;
        return trip;
    }

    // Mouse input in view pixels, as the window system delivers it.
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(&mCanvas, Qt::LeftButton, modifiers, QPoint(x, y));
    }
    void Release(int x, int y) { QTest::mouseRelease(&mCanvas, Qt::LeftButton, {}, QPoint(x, y)); }
    void Drag(int x, int y, Qt::KeyboardModifiers modifiers = {})
    {
        // QTest's move carries no modifiers; the Shift state comes with the event.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(mCanvas.mapToGlobal(QPoint(x, y))), Qt::NoButton,
            Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&mCanvas, &move);
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
};

} // namespace vy::test
