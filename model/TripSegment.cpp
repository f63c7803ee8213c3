#include "model/TripSegment.h"

#include "model/Globals.h"
#include "model/Icon.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/VYLabel.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"

#include <algorithm>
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
        const int routeLength = RealToInt(std::max(CalculateTotalDistance(), 1.0));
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
    mFadeLength = std::max(number(xmlParam_fadeLength(), -1), -1);
    mLegWidth = std::max(number(xmlParam_legWidth(), 10), 0);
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
// The bodies below are drawn by the frame drawing.

void TripSegment::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range)
{
    // drawn by the frame drawing
}

void TripSegment::PreviewEffect(TripSegment& trip, int leg, Foreground* overlay, bool plainLine)
{
    // drawn by the frame drawing
}

void TripSegment::LayerIthFrameOverImage(int frame, Picture& picture)
{
    // drawn by the frame drawing
}

void TripSegment::RenderEffectFrame(Picture& picture, int step, int leg)
{
    // drawn by the frame drawing
}

void TripSegment::CreateBlankForegroundPicture()
{
    // drawn by the frame drawing
}

bool TripSegment::UseTrailImage() const
{
    // drawn by the frame drawing
    return false;
}

void TripSegment::PrepareLegForRendering(int leg, bool rotateIcon)
{
    // drawn by the frame drawing
}

void TripSegment::DrawLabels(QPainter& g, int lastPoint)
{
    // drawn by the frame drawing
}

void TripSegment::DrawTrail(Foreground& overlay, int x, int y, const PicturePtr& canvas, bool scaled)
{
    // drawn by the frame drawing
}

void TripSegment::DrawTrailNoFade(Foreground& overlay, int x, int y, bool scaled)
{
    // drawn by the frame drawing
}

void TripSegment::DrawWayPoint(Foreground& overlay, int index)
{
    // drawn by the frame drawing
}

void TripSegment::DrawIcon(Foreground& overlay, int x, int y)
{
    // drawn by the frame drawing
}

double TripSegment::CalculateSlope() const
{
    // drawn by the frame drawing
    return 0.0;
}

double TripSegment::CalculateAngle(int x, int y) const
{
    // drawn by the frame drawing
    return 0.0;
}

void TripSegment::RotateIcon()
{
    // drawn by the frame drawing
}

PicturePtr TripSegment::RotateImage(const PicturePtr& picture, int x, int y, double offset, PicturePtr target)
{
    // drawn by the frame drawing
    return target;
}

PicturePtr TripSegment::PrepareTrailMask(int x, int y, const PicturePtr& sizeModel)
{
    // drawn by the frame drawing
    return nullptr;
}

double TripSegment::GetTrailWidth(bool scaled) const
{
    // drawn by the frame drawing
    return double(mLegWidth);
}

PicturePtr TripSegment::NewImageToHoldRotation(int width, int height, double angle)
{
    // drawn by the frame drawing
    return nullptr;
}

} // namespace vy
