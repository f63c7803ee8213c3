#pragma once

#include "model/FrameOp.h"
#include "model/LayerSegment.h"
#include "model/TripDrawing.h"
#include "platform/Picture.h"

#include <QColor>
#include <optional>
#include <vector>

namespace vy {

class Icon;
class Point;

// The trip: a route of points over the map, the vehicle icon that travels it
// leg by leg, and the trail the vehicle leaves. Leg i runs from point i to
// point i + 1. Editors write the public fields directly.
class TripSegment : public LayerSegment
{
public:
    // A new trip with the defaults of a new trip, appended to the layer.
    static std::shared_ptr<TripSegment> Create(const std::shared_ptr<Layer>& layer);

    // Trail opacity in percent: 100 opaque, 0 invisible.
    int mOpacity = 50;
    QColor mColor;
    // The vehicle; nullptr: the trip has no vehicle.
    std::shared_ptr<Icon> mIcon;
    // Trail width in frame pixels.
    int mLegWidth = 10;
    // The route in travel order.
    std::vector<std::shared_ptr<Point>> mPoints;
    // Visible trail behind the vehicle in pixels; -1: the trail never fades.
    int mFadeLength = -1;
    // Vehicle speed in pixels per second (duration choice 0).
    int mEffectSpeed = 300;
    // Duration of the whole trip in seconds (duration choice 1).
    int mEffectTime = 3;
    // 0: duration from the speed; 1: from the total time.
    int mEffectDurationChoice = 0;

    // Segment operations.
    void DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range) override;
    // Rebuilds the leg list; the trip's frame count.
    int CalculateNumFrames() override;
    void LayerIthFrameOverImage(int frame, Picture& picture) override;
    void RecordFrame(int frame, QSize surface, FrameOps& ops) override;
    // The steps that draw one whole leg in the preview (its overlay of the
    // given size with tile (0, 0) at origin, in preview pixels, laid over a
    // view of that size); nullptr when there is nothing to draw.
    FrameOpPtr PreviewLegOp(
        int leg, bool plainLine, QPoint origin, QSize overlay, QSize view, const PreviewHost* host = nullptr);
    bool HandleSave(UberWriteable& writer) override;
    void HandleOpen(const QString& text) override;

    // Replaces all points by count new points spread over the middle row of
    // the frame (frame pixels of the view's video format).
    void CreatePoints(int count, PreviewHost* view);

    // Frame timing.
    void LoadLinePoints(int& x1, int& y1, int& x2, int& y2, int leg) const;
    static double CalculateDistance(double x1, double x2, double y1, double y2);
    void InitLegList();
    // The leg list itself: the first frame of each leg, then the end frame.
    // Reports a list that does not fit the points.
    const std::vector<int>& GetLegList() const;
    // Maps an absolute frame to a leg and a step within it; false when the
    // frame shows no leg (before the start, or after the end of a fading trip).
    bool GetLegNumAndStepNumForFrameNum(int frame, int& leg, int& step) const;
    int GetLastPoint() const { return int(mPoints.size()) - 1; }
    int GetLastLeg() const { return GetLastPoint() - 1; }
    // The leg's frame count from the leg list, or 0.
    int GetLastStepInLeg(int leg) const;
    bool IsStepLastInLeg(int leg, int step) const { return step == GetLastStepInLeg(leg); }
    // The trail never fades, so every frame builds on the legs before it.
    bool DoesEffectBuildOnPreviousLeg() const { return mFadeLength == -1; }

    // Bytes of the largest pictures drawing one frame of this trip makes
    // besides the overlay: the trail of its longest leg (picture, canvas and
    // masks, a fading trail only) and the turned vehicle.
    int64_t LargestLegDrawingBytes() const;

    // Frame drawing.
    double CalculateAngle(int x, int y) const;
    void RotateIcon();
    void PrepareLegForRendering(int leg, bool rotateIcon);
    double GetTrailWidth() const;

    static QString xmlParam_color() { return QStringLiteral("color"); }
    static QString xmlParam_durationChoice() { return QStringLiteral("durationChoice"); }
    static QString xmlParam_speed() { return QStringLiteral("speed"); }
    static QString xmlParam_time() { return QStringLiteral("time"); }
    static QString xmlParam_fadeLength() { return QStringLiteral("fadeLength"); }
    static QString xmlParam_legWidth() { return QStringLiteral("legWidth"); }
    static QString xmlParam_opacity() { return QStringLiteral("opacity"); }

    // Largest trail width and fade length taken from a file (the trip panel
    // offers 50 and 500): a wider trail only costs memory and time, and a fade
    // longer than any leg can be changes nothing.
    static constexpr int kMaxLegWidth = 100;
    static constexpr int kMaxFadeLength = 1 << 22;

    // The trail angle of the default jet: a quarter turn in this very value.
    static constexpr double kDefaultJetTrailAngle = 1.5707963267948992;

private:
    TripSegment();

    // Frame timing.
    double CalculateTotalDistance() const;
    // The route length: measured once for a whole pass over the legs.
    double RouteLength() const;
    int CalculateNumFramesInLeg(int leg);
    // Holds the route length for one pass over the legs (a frame count, a
    // frame), so each leg's share does not walk the whole route again. Only
    // for the pass: editors change points directly, and the next pass
    // measures afresh.
    class RoutePass;

    // Frame drawing.
    // The steps of one step of one leg: trail (and way point), labels,
    // vehicle (or way point). withLabels false: a finished leg drawn under the
    // current one, whose steps hold the labels once for the frame.
    void RenderEffectFrame(FrameOps& ops, QSize surface, const TripDrawing::OverlayLayout& layout, int step, int leg,
        bool withLabels = true);
    // A leg's ends in preview pixels, and the shapes of its whole trail there
    // (a plain line while a point is dragged).
    TripDrawing::LegEnds PreviewLeg(const PreviewHost& view, int leg) const;
    void AddPreviewLeg(OverlayOp::Shapes& pass, QPoint origin, const TripDrawing::LegEnds& leg, bool plainLine,
        double lineWidth) const;
    // The overlay's size and origin: every screen the route's points lie on.
    TripDrawing::OverlayLayout CreateBlankForegroundPicture() const;
    // The labels of points 0 to lastPoint.
    void RecordLabels(FrameOps& ops, QSize surface, int lastPoint);
    // The point at index when it is marked with a way point (its label does
    // not hide it); nullptr for no such point.
    const Point* ShownWayPoint(int index) const;
    bool UseTrailImage() const;
    // The leg's state is loaded and still matches the route and settings.
    bool IsLegPrepared(int leg) const;
    TripDrawing::LegEnds PreparedLeg() const { return { mX1, mY1, mX2, mY2 }; }
    TripDrawing::TrailStyle Style() const;

    // Rendering state of the current leg.
    int mX1 = 0;
    int mX2 = 0;
    int mY1 = 0;
    int mY2 = 0;
    double mYStep = 0.0;
    double mXStep = 0.0;
    // The size of the trail canvas of the current leg, which the trail picture
    // of each of its frames is drawn into.
    QSize mTrailImageSize;
    PicturePtr mRotatedIcon;
    // First frame of each leg, then the end frame (rebuilt by CalculateNumFrames).
    std::vector<int> mLegList;
    // The route length while a RoutePass runs, else empty.
    std::optional<double> mPassRouteLength;
    TripDrawing::RenderMemo mRenderMemo;
    // The steps last made for each pass of each leg (two per leg for frames,
    // one per leg for the preview in each form), with what they were made
    // from: a finished leg hands out the same steps frame after frame.
    std::vector<KeptOp<FrameOp>> mFrameOps;
    std::vector<KeptOp<FrameOp>> mPreviewOps[2];
};

} // namespace vy
