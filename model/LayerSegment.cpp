/*
 * Default behaviour shared by every segment kind. Operations a kind must replace report through
 * Globals::Assert when they are reached. JoinLayer ties a new segment to its layer, and the window
 * and preview canvas are found through layer, movie and window in turn. ClassHandleOpen turns a
 * saved element into the right segment. Because RecordFrame and ClassHandleOpen call
 * shared_from_this, a segment must already be owned by a std::shared_ptr, which the kinds' Create
 * functions provide.
 */
#include "model/LayerSegment.h"

#include "model/SegmentOp.h"

#include "model/BackgroundSegment.h"
#include "model/FrameComposer.h"
#include "model/Globals.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/MovieHost.h"
#include "model/Point.h"
#include "model/ProjectHost.h"
#include "model/Rect.h"
#include "model/TripSegment.h"
#include "persistence/XMLToolbox.h"
#include "platform/Picture.h"
#include "platform/RealToInt.h"

#include <QPainter>

namespace vy {

void LayerSegment::ReportNotOverridden(const char* operation)
{
    Globals::Assert(false,
        QString::fromLatin1(operation) + QStringLiteral(" can't be called directly -- it needs to be overidden"));
}

void LayerSegment::JoinLayer(const std::shared_ptr<LayerSegment>& segment, const std::shared_ptr<Layer>& layer)
{
    // With a null layer the weak reference stays empty and the segment joins no list, so a later
    // GetMainWindow reports too.
    segment->mLayer = layer;
    if (layer)
        layer->AddSegment(segment);
    else
        Globals::Assert(false, QStringLiteral("LayerSegment-Construct-Layer-Nil"));
}

void LayerSegment::DrawOnTimeLine(QPainter&, const Rect&, const TimeRange&)
{
    ReportNotOverridden("DrawOnTimeLine");
}

ProjectHost* LayerSegment::GetMainWindow() const
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    ProjectHost* window = layer ? layer->GetMainWindow() : nullptr;
    // Every caller, GetMovieControl included, gets this report when the chain is broken.
    Globals::Assert(window != nullptr, QStringLiteral("LayerSegment-GetMainWindow-Nil"));
    return window;
}

PreviewHost* LayerSegment::GetMovieControl() const
{
    ProjectHost* window = GetMainWindow();
    return window ? window->MovieView() : nullptr;
}

int LayerSegment::CalculateNumFrames()
{
    return 0;
}

void LayerSegment::LayerIthFrameOverImage(int, Picture&)
{
    ReportNotOverridden("LayerIthFrameOverImage");
}

void LayerSegment::RecordFrame(int frame, QSize surface, FrameOps& ops)
{
    // The step holds a strong reference, so the segment outlives any recorded ops. A kind whose
    // LayerIthFrameOverImage calls DrawRecordedFrame must override this, as MapKeySegment does.
    ops.push_back(std::make_shared<SegmentOp>(shared_from_this(), frame, surface));
}

void LayerSegment::DrawWholeRowBar(QPainter& g, const Rect& rect)
{
    // Centres a 10-pixel bar vertically: height 30 and top 100 give (30 - 10) / 2 + 100 = 110, so
    // the bar spans 110 to 120.
    const int barTop = RealToInt(double(rect.height - 10) / 2.0 + double(rect.top));
    g.fillRect(QRect(rect.left, barTop, rect.width, 10), QColor(Qt::black));
}

void LayerSegment::DrawRecordedFrame(int frame, Picture& picture)
{
    FrameOps ops;
    RecordFrame(frame, picture.Image().size(), ops);
    // The picture is passed along as well as its image, so steps can reach more than its pixels.
    FrameComposer::DrawAll(picture.Image(), ops, &picture);
}

bool LayerSegment::HandleSave(UberWriteable&)
{
    ReportNotOverridden("HandleSave");
    return false;
}

void LayerSegment::HandleOpen(const QString&)
{
    ReportNotOverridden("HandleOpen");
}

} // namespace vy

namespace vy {

std::shared_ptr<LayerSegment> LayerSegment::ClassHandleOpen(const std::shared_ptr<Layer>& layer, const QString& text)
{
    if (!layer) {
        Globals::Assert(false, QStringLiteral("LayerSegment-ClassHandleOpen-Layer-Nil"));
        return nullptr;
    }
    const QString type
        = XMLToolbox::GetXMLParamString(XMLToolbox::GetXMLTag(text, xmlTag()), xmlParam_type(), QString());
    const std::shared_ptr<MovieHost> movie = layer->mMovie.lock();
    // Type names match without regard to letter case, so "MapKey" and "mapkey" pick the same kind.
    const auto is = [&type](const char* name) { return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };

    std::shared_ptr<LayerSegment> segment;
    // No new segment is created for these types, so reading a project again updates the existing
    // segments instead of adding duplicates.
    if (is("background")) {
        // The backdrop and the map key are the document's own: an element of
        // their type reads into them, whichever layer holds it.
        segment = movie ? movie->GetBackgroundSegment() : nullptr;
        Globals::Assert(segment != nullptr, QStringLiteral("LayerSegment-ClassHandleOpen-Movie-Nil"));
    } else if (is("voyent")) {
        segment = TripSegment::Create(layer);
    } else if (is("mapkey")) {
        segment = movie ? movie->GetMapKeySegment() : nullptr;
        Globals::Assert(segment != nullptr, QStringLiteral("LayerSegment-ClassHandleOpen-Movie-Nil"));
    } else {
        // Unknown types leave segment null, so nothing reads the element and nullptr is returned.
        Globals::Assert(false, QStringLiteral("Unknown trip segment type"));
    }
    if (segment)
        segment->HandleOpen(XMLToolbox::GetXMLTagRegion(text, xmlTag()));
    return segment;
}

QString LayerSegment::SettingsTag(const QString& text)
{
    using namespace XMLToolbox;
    // The segment's own Settings wherever it stands among the segment's
    // children; one inside a point (or its label) belongs to that child.
    int pos = 0;
    for (;;) {
        const int settings = GetXMLTagPos(text, xmlTag_Settings(), pos);
        // A position of 0 is treated as "not found" throughout this loop.
        if (settings == 0)
            return QString();
        const int point = GetXMLTagPos(text, Point::xmlTag(), pos);
        // The Settings tag comes before any point, so it is the segment's own.
        if (point == 0 || point > settings) {
            int at = settings;
            return GetXMLTag(text, xmlTag_Settings(), at);
        }
        const int pointEnd = GetXMLTagPos(text, QLatin1Char('/') + Point::xmlTag(), point);
        if (pointEnd == 0)
            return QString(); // a point that never ends holds the rest
        // Search again past this point's end tag, skipping any Settings inside the point.
        pos = pointEnd + 1;
    }
}

} // namespace vy
