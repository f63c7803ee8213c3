#include "model/TripSegment.h"

#include "model/Globals.h"
#include "model/Icon.h"
#include "model/Layer.h"
#include "model/OverlayOp.h"
#include "model/PainterOp.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/Rect.h"
#include "model/TimeRange.h"
#include "model/VYLabel.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>

namespace vy {

TripSegment::TripSegment()
    : mColor(Globals::GetNextNewColor())
    , mIcon(Icon::CreateDefaultJet())
{ }

std::shared_ptr<TripSegment> TripSegment::Create(const std::shared_ptr<Layer>& layer)
{
    std::shared_ptr<TripSegment> trip(new TripSegment());
    JoinLayer(trip, layer);
    return trip;
}

void TripSegment::CreatePoints(int count, PreviewHost* view)
{
    if (!view)
        view = GetMovieControl();
    if (!view) {
        Globals::Assert(false, QStringLiteral("CreatePoints-View-Nil"));
        return;
    }
    count = std::max(count, 0);
    // Frame pixels of the current video format: points are stored at frame
    // scale whatever size the preview has on screen.
    const double width = view->mTargetWidth;
    const double height = view->mTargetHeight;
    const std::shared_ptr<TripSegment> self = std::static_pointer_cast<TripSegment>(shared_from_this());
    mPoints.clear();
    mPoints.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int x = RealToInt(width / double(count + 1) * double(i + 1));
        const int y = RealToInt(height / 2.0);
        mPoints.push_back(Point::Create(self, x, y));
    }
}

// ---- Frame timing -----------------------------------------------------------

void TripSegment::LoadLinePoints(int& x1, int& y1, int& x2, int& y2, int leg) const
{
    if (leg < 0 || leg > GetLastLeg() || !mPoints[size_t(leg)] || !mPoints[size_t(leg) + 1]) {
        Globals::Assert(false, QStringLiteral("LoadLinePoints-Leg-Out-Of-Range"));
        x1 = y1 = x2 = y2 = 0;
        return;
    }
    x1 = mPoints[size_t(leg)]->x;
    y1 = mPoints[size_t(leg)]->y;
    x2 = mPoints[size_t(leg) + 1]->x;
    y2 = mPoints[size_t(leg) + 1]->y;
}

double TripSegment::CalculateDistance(double x1, double x2, double y1, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double TripSegment::CalculateTotalDistance() const
{
    if (!GetMovieControl())
        return 0.0;
    double total = 0.0;
    for (int leg = 0; leg <= GetLastLeg(); ++leg) {
        int x1, y1, x2, y2;
        LoadLinePoints(x1, y1, x2, y2, leg);
        total += CalculateDistance(x1, x2, y1, y2);
    }
    return total;
}

class TripSegment::RoutePass
{
public:
    explicit RoutePass(TripSegment& trip)
        : mTrip(trip)
        , mOwner(!trip.mPassRouteLength)
    {
        if (mOwner)
            mTrip.mPassRouteLength = mTrip.CalculateTotalDistance();
    }
    ~RoutePass()
    {
        if (mOwner)
            mTrip.mPassRouteLength.reset();
    }
    RoutePass(const RoutePass&) = delete;
    RoutePass& operator=(const RoutePass&) = delete;

private:
    TripSegment& mTrip;
    bool mOwner;
};

double TripSegment::RouteLength() const
{
    return mPassRouteLength ? *mPassRouteLength : CalculateTotalDistance();
}

int TripSegment::CalculateNumFramesInLeg(int leg)
{
    int x1, y1, x2, y2;
    LoadLinePoints(x1, y1, x2, y2, leg);
    const double distance = CalculateDistance(x1, x2, y1, y2);
    const PreviewHost* view = GetMovieControl();
    const double fps = view ? view->mTargetFPS : 0.0;

    int frames = 0;
    if (mEffectDurationChoice == 0) {
        const double speed = std::max(double(mEffectSpeed), 1.0);
        // The division first: 25 x (348 / 300) is 28.999..., so 28 frames.
        const int n = RealToInt(fps * (distance / speed));
        frames = RealToInt(std::max(double(n), 1.0));
    } else if (mEffectDurationChoice == 1) {
        const int total = RealToInt(fps * double(mEffectTime));
        const int routeLength = RealToInt(std::max(RouteLength(), 1.0));
        const double ratio = double(total) / double(routeLength);
        const int n = RealToInt(ratio * distance);
        frames = RealToInt(std::max(double(n), 1.0));
    }

    if (leg >= 0 && size_t(leg) + 1 < mLegList.size())
        mLegList[size_t(leg) + 1] = ClampToInt(int64_t(mLegList[size_t(leg)]) + frames);
    return frames;
}

void TripSegment::InitLegList()
{
    mLegList.assign(mPoints.size(), 0);
    if (!mLegList.empty())
        mLegList[0] = mStartFrame;
}

int TripSegment::CalculateNumFrames()
{
    InitLegList();
    const RoutePass pass(*this);
    int64_t sum = 0;
    for (int leg = 0; leg <= GetLastLeg(); ++leg)
        sum += CalculateNumFramesInLeg(leg);
    return ClampToInt(sum);
}

const std::vector<int>& TripSegment::GetLegList() const
{
    Globals::Assert(int64_t(mLegList.size()) - 1 == int64_t(GetLastLeg()) + 1,
        QStringLiteral("Leg List not properly initialized before being used"));
    return mLegList;
}

bool TripSegment::GetLegNumAndStepNumForFrameNum(int frame, int& leg, int& step) const
{
    leg = -1;
    step = -1;
    for (size_t i = 0; i < mLegList.size(); ++i) {
        if (mLegList[i] > frame)
            break;
        // Equal entries (legs of no frames) are passed over: the last one wins.
        leg = int(i);
        step = ClampToInt(int64_t(frame) - mLegList[i]);
    }
    // A trail that never fades holds its final state from the end frame on.
    if (leg > GetLastLeg() && DoesEffectBuildOnPreviousLeg()) {
        leg = GetLastLeg();
        step = GetLastStepInLeg(leg);
    }
    return leg >= 0 && leg <= GetLastLeg();
}

int TripSegment::GetLastStepInLeg(int leg) const
{
    if (leg < 0 || size_t(leg) + 1 >= mLegList.size())
        return 0;
    return ClampToInt(int64_t(mLegList[size_t(leg) + 1]) - mLegList[size_t(leg)]);
}

int64_t TripSegment::LargestLegDrawingBytes() const
{
    // Colour (4 bytes a pixel) and mask (1 byte) of each picture; a picture
    // too large to be made is never made, so it costs nothing.
    const auto bytes = [](QSize size) -> int64_t {
        return Picture::SizeIsSane(size.width(), size.height()) ? int64_t(size.width()) * size.height() * 5 : 0;
    };
    int64_t largest = 0;
    if (UseTrailImage() && mLegWidth > 0) {
        for (int leg = 0; leg <= GetLastLeg(); ++leg) {
            int x1, y1, x2, y2;
            LoadLinePoints(x1, y1, x2, y2, leg);
            const int length = RealToInt(CalculateDistance(x1, x2, y1, y2));
            const double angle = std::atan2(double(y2) - y1, double(x2) - x1);
            largest = std::max(largest,
                bytes(QSize(length, mLegWidth)) + bytes(TripDrawing::HoldRotationSize(length, mLegWidth, angle)));
        }
    }
    if (const PicturePtr icon = mIcon ? mIcon->GetImage() : nullptr) {
        // Turned by an eighth of a turn, a square picture needs the most room.
        largest += bytes(TripDrawing::HoldRotationSize(icon->Width(), icon->Height(), std::atan(1.0)));
    }
    return largest;
}

// ---- Project file -----------------------------------------------------------

bool TripSegment::HandleSave(UberWriteable& writer)
{
    using namespace XMLToolbox;
    writer.WriteLine(MakeXMLTag(xmlTag(), xmlParam_type(), QStringLiteral("voyent")));
    writer.WriteLine(MakeXMLEmptyTag(xmlTag_Settings(), xmlParam_startFrame(), mStartFrame, xmlParam_color(), mColor,
        xmlParam_durationChoice(), mEffectDurationChoice, xmlParam_speed(), mEffectSpeed, xmlParam_time(), mEffectTime,
        xmlParam_fadeLength(), mFadeLength, xmlParam_legWidth(), mLegWidth, xmlParam_opacity(), mOpacity));
    for (const std::shared_ptr<Point>& point : mPoints)
        point->HandleSave(writer);

    bool ok = true;
    if (mIcon) {
        // The number is drawn now, so the icons of one save count 1, 2, ...
        // in the order the trips are written.
        if (ProjectHost* window = GetMainWindow())
            ok = mIcon->HandleSave(writer, window->GetProjectFolder(), window->GetNextIconFileID());
        else
            ok = false;
    }
    writer.WriteLine(MakeXMLEndTag(xmlTag()));
    return ok;
}

void TripSegment::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    // Missing attributes take the file's defaults, which differ from a new
    // trip's on purpose (black, opacity 100). Values are brought into range.
    const QString tag = SettingsTag(text);
    const auto number
        = [&tag](const QString& name, int fallback) { return RealToInt(GetXMLParamNumber(tag, name, fallback)); };
    mStartFrame = number(xmlParam_startFrame(), 0);
    mColor = GetXMLParamColor(tag, xmlParam_color(), QColor(Qt::black));
    mEffectDurationChoice = number(xmlParam_durationChoice(), 0);
    if (mEffectDurationChoice != 0 && mEffectDurationChoice != 1)
        mEffectDurationChoice = 0; // so no leg has 0 frames
    mEffectSpeed = number(xmlParam_speed(), 300);
    mEffectTime = number(xmlParam_time(), 3);
    mFadeLength = std::clamp(number(xmlParam_fadeLength(), -1), -1, kMaxFadeLength);
    mLegWidth = std::clamp(number(xmlParam_legWidth(), 10), 0, kMaxLegWidth);
    mOpacity = std::clamp(number(xmlParam_opacity(), 100), 0, 100);

    // The file's points replace the trip's.
    const std::shared_ptr<TripSegment> self = std::static_pointer_cast<TripSegment>(shared_from_this());
    mPoints.clear();
    int pos = 0;
    for (;;) {
        const QString element = GetXMLTagRegion(text, Point::xmlTag(), pos, true);
        if (element.isEmpty())
            break;
        std::shared_ptr<Point> point = Point::Create(self);
        point->HandleOpen(element);
        mPoints.push_back(std::move(point));
    }

    // Without an Icon element, or outside a package, the trip has no vehicle.
    const QString iconTag = GetXMLTag(text, Icon::xmlTag());
    const ProjectHost* window = GetMainWindow();
    const QString folder = window ? window->GetProjectFolder() : QString();
    mIcon = nullptr;
    if (!iconTag.isEmpty() && !folder.isEmpty()) {
        mIcon = std::make_shared<Icon>(nullptr, nullptr, 0.0);
        mIcon->HandleOpen(iconTag, folder);
    }
}

// ---- Frame drawing ----------------------------------------------------------

namespace {

// Frame pixels beyond these would only make QPainter's integer rectangles wrap.
int64_t ClampForCanvas(int64_t v)
{
    return std::clamp<int64_t>(v, -(int64_t(1) << 24), int64_t(1) << 24);
}

} // namespace

TripDrawing::TrailStyle TripSegment::Style() const
{
    TripDrawing::TrailStyle style;
    style.color = mColor.rgb();
    style.opacity = mOpacity;
    style.legWidth = mLegWidth;
    style.fadeLength = mFadeLength;
    return style;
}

void TripSegment::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range)
{
    const int barTop = RealToInt(double(rect.height - 10) / 2.0 + double(rect.top));
    // Zoomed in so far that not one frame fits across the canvas: each frame is
    // then at least the canvas wide, as if one frame were visible.
    const int visibleFrames = std::max(range.mFrameCount, 1);
    const int64_t ppf = RealToInt(double(rect.width) / double(visibleFrames));
    const int n = CalculateNumFrames();

    const auto frameX
        = [&](int frame) { return ClampForCanvas(int64_t(frame) * ppf - int64_t(range.mStartFrame) * ppf); };
    const int64_t left = frameX(mStartFrame);
    const int64_t width = ClampForCanvas(int64_t(n) * ppf);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    if (width > 0)
        g.fillRect(QRect(int(left), barTop, int(width), 10), QColor(mColor.rgb()));
    // A white tick across the bar where each leg after the first begins; like
    // a line from the bar's top to 10 below it, it covers 11 pixels.
    for (size_t i = 1; i + 1 < mLegList.size(); ++i)
        g.fillRect(QRect(int(frameX(mLegList[i])), barTop, 1, 11), QColor(Qt::white));
    g.restore();
}

namespace {

int64_t Bits(double v)
{
    return std::bit_cast<int64_t>(v);
}

// The kept step of the slot, which is made when the list is too short for it.
KeptOp<FrameOp>& Slot(std::vector<KeptOp<FrameOp>>& kept, size_t slot)
{
    if (kept.size() <= slot)
        kept.resize(slot + 1);
    return kept[slot];
}

} // namespace

TripDrawing::LegEnds TripSegment::PreviewLeg(const PreviewHost& view, int leg) const
{
    // The preview's leg lives here only: the trip's prepared leg, steps and
    // pictures belong to the movie frames and stay as they are.
    TripDrawing::LegEnds local;
    LoadLinePoints(local.x1, local.y1, local.x2, local.y2, leg);
    view.AdjustPointXYForView(local.x1, local.y1);
    view.AdjustPointXYForView(local.x2, local.y2);
    return local;
}

void TripSegment::AddPreviewLeg(
    OverlayOp::Shapes& pass, QPoint origin, const TripDrawing::LegEnds& leg, bool plainLine, double lineWidth) const
{
    if (plainLine || !UseTrailImage())
        TripDrawing::AddTrailNoFade(pass, origin, leg, Style(), leg.x2, leg.y2, lineWidth);
    else // the trail picture keeps its width and fade in frame pixels
        TripDrawing::AddTrail(pass, origin, leg, Style(), leg.x2, leg.y2, QSize());
}

FrameOpPtr TripSegment::PreviewLegOp(
    int leg, bool plainLine, QPoint origin, QSize overlay, QSize view, const PreviewHost* host)
{
    if (!host)
        host = GetMovieControl();
    if (!host || leg < 0 || leg > GetLastLeg())
        return nullptr;
    const TripDrawing::LegEnds local = PreviewLeg(*host, leg);
    const TripDrawing::TrailStyle style = Style();
    // The trail's width in preview pixels.
    const double lineWidth = double(host->GetAdjustedNumForView(mLegWidth));
    const FrameOp::Inputs inputs { plainLine || !UseTrailImage(), local.x1, local.y1, local.x2, local.y2, style.color,
        style.opacity, style.legWidth, style.fadeLength, Bits(lineWidth), origin.x(), origin.y(), overlay.width(),
        overlay.height(), view.width(), view.height(), host->mBackdropWrapsX, host->mBackdropWrapsY };
    return Slot(mPreviewOps[plainLine ? 1 : 0], size_t(leg)).Get(inputs, [&]() -> FrameOpPtr {
        OverlayOp::Shapes pass;
        AddPreviewLeg(pass, origin, local, plainLine, lineWidth);
        if (pass.IsEmpty())
            return nullptr;
        return std::make_shared<OverlayOp>(std::move(pass),
            TripDrawing::LaidTiles(overlay, origin, view, host->mBackdropWrapsX, host->mBackdropWrapsY), view);
    });
}

void TripSegment::LayerIthFrameOverImage(int frame, Picture& picture)
{
    DrawRecordedFrame(frame, picture);
}

void TripSegment::RecordFrame(int frame, QSize surface, FrameOps& ops)
{
    int leg = -1, step = -1;
    if (!GetLegNumAndStepNumForFrameNum(frame, leg, step)) {
        // At or after the end frame of a fading trip: the labels stay.
        if (leg > GetLastLeg())
            RecordLabels(ops, surface, GetLastPoint());
        return;
    }
    const RoutePass pass(*this);
    // Measured at every frame, not only on leg 0: a render may start inside
    // the trip, and the route's screens may have changed since the last render.
    const TripDrawing::OverlayLayout layout = CreateBlankForegroundPicture();
    if (!DoesEffectBuildOnPreviousLeg()) {
        // A render that starts inside a leg has not seen its step 0.
        if (step == 0 || !IsLegPrepared(leg))
            PrepareLegForRendering(leg, true);
        else
            RotateIcon(); // turns again only when the vehicle was changed since
        RenderEffectFrame(ops, surface, layout, step, leg);
        return;
    }
    for (int l = 0; l <= leg; ++l) {
        const int s = l < leg ? GetLastStepInLeg(l) : step;
        PrepareLegForRendering(l, l == leg);
        RenderEffectFrame(ops, surface, layout, s, l, l == leg);
    }
}

void TripSegment::RenderEffectFrame(
    FrameOps& ops, QSize surface, const TripDrawing::OverlayLayout& layout, int step, int leg, bool withLabels)
{
    const PreviewHost* view = GetMovieControl();
    if (!view || layout.width <= 0 || layout.height <= 0)
        return;
    const bool last = IsStepLastInLeg(leg, step);
    const bool buildsOn = DoesEffectBuildOnPreviousLeg();
    const QPoint origin(layout.originX, layout.originY);
    const QSize overlay(layout.width, layout.height);
    const QRect laid = TripDrawing::LaidTiles(overlay, origin, surface, view->mBackdropWrapsX, view->mBackdropWrapsY);
    // A leg of no frames has no steps to walk: the vehicle is at its end.
    int x = mX2, y = mY2;
    if (mRenderMemo.frames > 0) {
        x = RealToInt(double(mX1) + mXStep * double(step));
        y = RealToInt(double(mY1) + mYStep * double(step));
    }
    const TripDrawing::TrailStyle style = Style();
    const double lineWidth = GetTrailWidth();
    const auto placeInputs = [&](FrameOp::Inputs& inputs) {
        inputs.Add({ origin.x(), origin.y(), overlay.width(), overlay.height(), laid.x(), laid.y(), laid.width(),
            laid.height(), surface.width(), surface.height(), style.color, Bits(lineWidth) });
    };

    // The trail, with the way point of the leg's first point when it stays.
    const Point* first = buildsOn ? ShownWayPoint(leg) : nullptr;
    FrameOp::Inputs trailInputs { 1, mX1, mY1, mX2, mY2, x, y, style.opacity, style.legWidth, style.fadeLength,
        UseTrailImage(), mTrailImageSize.width(), mTrailImageSize.height(), first != nullptr, first ? first->x : 0,
        first ? first->y : 0 };
    placeInputs(trailInputs);
    const TripDrawing::LegEnds ends = PreparedLeg();
    const QSize canvas = mTrailImageSize;
    const bool picture = UseTrailImage();
    const FrameOpPtr trail = Slot(mFrameOps, size_t(leg) * 2).Get(trailInputs, [&]() -> FrameOpPtr {
        OverlayOp::Shapes pass;
        if (picture)
            TripDrawing::AddTrail(pass, origin, ends, style, x, y, canvas);
        else
            TripDrawing::AddTrailNoFade(pass, origin, ends, style, x, y, lineWidth);
        if (first)
            TripDrawing::AddWayPoint(pass, origin, first->x, first->y, style.color, lineWidth);
        return pass.IsEmpty() ? nullptr : std::make_shared<OverlayOp>(std::move(pass), laid, surface);
    });
    // Labels lie under the trail, which is laid after them.
    if (withLabels)
        RecordLabels(ops, surface, last ? leg + 1 : leg);
    if (trail)
        ops.push_back(trail);

    // The vehicle, or the way point of the leg's last point once a staying
    // trail has reached it.
    const bool endPoint = buildsOn && last;
    const Point* second = endPoint ? ShownWayPoint(leg + 1) : nullptr;
    const PicturePtr icon = endPoint ? nullptr : mRotatedIcon;
    FrameOp::Inputs topInputs { 2, endPoint, second != nullptr, second ? second->x : 0, second ? second->y : 0,
        int64_t(reinterpret_cast<intptr_t>(icon.get())), icon ? icon->Image().cacheKey() : 0,
        icon ? icon->MaskOrNull().cacheKey() : 0, x, y };
    placeInputs(topInputs);
    const FrameOpPtr top = Slot(mFrameOps, size_t(leg) * 2 + 1).Get(topInputs, [&]() -> FrameOpPtr {
        OverlayOp::Shapes pass;
        if (second)
            TripDrawing::AddWayPoint(pass, origin, second->x, second->y, style.color, lineWidth);
        else if (icon)
            TripDrawing::AddIcon(pass, origin, icon, x, y);
        return pass.IsEmpty() ? nullptr : std::make_shared<OverlayOp>(std::move(pass), laid, surface);
    });
    if (top)
        ops.push_back(top);
}

TripDrawing::OverlayLayout TripSegment::CreateBlankForegroundPicture() const
{
    const PreviewHost* view = GetMovieControl();
    if (!view)
        return {};
    std::vector<QPoint> points;
    points.reserve(mPoints.size());
    for (const std::shared_ptr<Point>& point : mPoints)
        if (point)
            points.emplace_back(point->x, point->y);
    TripDrawing::OverlayLayout layout = TripDrawing::ComputeOverlayLayout(points, *view);
    // A route spread over too many screens is drawn on the frame alone, as it
    // always has been: what lies on the frame itself is drawn, and nothing wraps.
    if (!TripDrawing::OverlayFits(layout.width, layout.height))
        layout = { view->mTargetWidth, view->mTargetHeight, 0, 0 };
    return layout;
}

void TripSegment::RecordLabels(FrameOps& ops, QSize surface, int lastPoint)
{
    const int last = std::min(lastPoint, GetLastPoint());
    for (int i = 0; i <= last; ++i) {
        const std::shared_ptr<Point>& point = mPoints[size_t(i)];
        if (point && point->mLabel)
            if (FrameOpPtr op = point->mLabel->DrawOp(surface, false, false))
                ops.push_back(std::move(op));
    }
}

bool TripSegment::UseTrailImage() const
{
    // A trail that never fades is drawn as vector lines, the better of the two
    // forms, which the program has always used where it could.
    return mFadeLength != -1;
}

bool TripSegment::IsLegPrepared(int leg) const
{
    const TripDrawing::RenderMemo& memo = mRenderMemo;
    if (!memo.legPrepared || memo.leg != leg || leg < 0 || leg > GetLastLeg())
        return false;
    const Point* a = mPoints[size_t(leg)].get();
    const Point* b = mPoints[size_t(leg) + 1].get();
    return a && b && memo.ends.x1 == a->x && memo.ends.y1 == a->y && memo.ends.x2 == b->x && memo.ends.y2 == b->y
        && mX1 == a->x && mY1 == a->y && mX2 == b->x && mY2 == b->y && memo.frames == GetLastStepInLeg(leg)
        && memo.legWidth == mLegWidth && memo.trailImage == UseTrailImage();
}

void TripSegment::PrepareLegForRendering(int leg, bool rotateIcon)
{
    LoadLinePoints(mX1, mY1, mX2, mY2, leg);
    const int n = CalculateNumFramesInLeg(leg);
    // A leg of no frames (a duration choice other than speed or time) has no
    // per-frame step; it is drawn as finished.
    mYStep = n != 0 ? double(mY2 - mY1) / double(n) : 0.0;
    mXStep = n != 0 ? double(mX2 - mX1) / double(n) : 0.0;
    if (rotateIcon)
        RotateIcon();
    if (UseTrailImage()) {
        const int length = RealToInt(CalculateDistance(double(mX1), double(mX2), double(mY1), double(mY2)));
        const int width = RealToInt(GetTrailWidth());
        const QSize size = TripDrawing::HoldRotationSize(length, width, CalculateAngle(mX2, mY2));
        mTrailImageSize = size;
    }
    TripDrawing::RenderMemo& memo = mRenderMemo;
    memo.legPrepared = true;
    memo.leg = leg;
    memo.ends = PreparedLeg();
    memo.frames = n;
    memo.legWidth = mLegWidth;
    memo.trailImage = UseTrailImage();
}

const Point* TripSegment::ShownWayPoint(int index) const
{
    if (index < 0 || index > GetLastPoint() || !mPoints[size_t(index)])
        return nullptr;
    const Point* point = mPoints[size_t(index)].get();
    return point->mLabel && !point->mLabel->mShowPoint ? nullptr : point;
}

double TripSegment::CalculateAngle(int x, int y) const
{
    return TripDrawing::CalculateAngle(PreparedLeg(), x, y);
}

void TripSegment::RotateIcon()
{
    const PicturePtr image = mIcon ? mIcon->GetImage() : nullptr;
    TripDrawing::RenderMemo& memo = mRenderMemo;
    if (!image) {
        // No icon, or an icon whose picture file was missing: no vehicle.
        mRotatedIcon = nullptr;
        memo.iconSource.reset();
        return;
    }
    const double angle = CalculateAngle(mX2, mY2) + mIcon->mTrailAngle;
    const qint64 imageKey = image->Image().cacheKey();
    const qint64 maskKey = image->HasMask() ? image->MaskOrNull().cacheKey() : 0;
    // Turning is costly; a never-fading trail asks for it on every frame.
    if (mRotatedIcon && memo.iconSource.lock() == image && memo.iconKey == imageKey && memo.maskKey == maskKey
        && memo.iconAngle == angle)
        return;
    mRotatedIcon = TripDrawing::TurnIcon(*image, angle);
    memo.iconSource = image;
    memo.iconKey = imageKey;
    memo.maskKey = maskKey;
    memo.iconAngle = angle;
}

double TripSegment::GetTrailWidth() const
{
    return double(mLegWidth);
}

} // namespace vy
