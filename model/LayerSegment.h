#pragma once

#include "model/FrameOp.h"

#include <QSize>
#include <QString>
#include <memory>

class QPainter;

namespace vy {

class Layer;
class Picture;
class PreviewHost;
class ProjectHost;
class Rect;
class TimeRange;
class UberWriteable;

// A part of a timeline layer: it starts at a frame of the movie, draws its
// bar on the timeline, draws itself into any frame, and writes and reads its
// own `LayerSegment` element. Kinds: TripSegment, BackgroundSegment and
// MapKeySegment. Segments are owned by their layer; create them through the
// kinds' Create functions, which join the new segment to its layer.
class LayerSegment : public std::enable_shared_from_this<LayerSegment>
{
public:
    virtual ~LayerSegment() = default;
    LayerSegment(const LayerSegment&) = delete;
    LayerSegment& operator=(const LayerSegment&) = delete;

    // First frame on the movie-wide frame axis; may be negative.
    int mStartFrame = 0;
    bool mSelected = true;
    // The layer that holds the segment (not owning).
    std::weak_ptr<Layer> mLayer;
    // Start frame noted when a timeline drag begins.
    int mDragRefFrame = 0;
    QString mName;

    virtual void DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range);
    // The preview canvas of the segment's window; nullptr (after a report)
    // when the layer, its movie or its window is gone.
    virtual PreviewHost* GetMovieControl() const;
    // Frames the segment adds to the movie; 0 for segments without length.
    virtual int CalculateNumFrames();
    // Draws the segment's content of one (absolute) frame over the picture.
    virtual void LayerIthFrameOverImage(int frame, Picture& picture);
    // The steps that draw the segment's content of one frame over a picture
    // of the surface's size, appended to ops. By default one step that draws
    // through LayerIthFrameOverImage.
    virtual void RecordFrame(int frame, QSize surface, FrameOps& ops);
    // Writes the segment's whole element, and its pictures into the package;
    // false when a picture could not be written (the save must then fail).
    virtual bool HandleSave(UberWriteable& writer);
    // Reads the inner text of the segment's element.
    virtual void HandleOpen(const QString& text);
    // The project window of the segment's layer; nullptr (after a report) when gone.
    virtual ProjectHost* GetMainWindow() const;

    // Picks or creates the segment of a whole `LayerSegment` element by its
    // `type` and lets it read the element. Returns the segment, or nullptr
    // for an unknown type (reported).
    static std::shared_ptr<LayerSegment> ClassHandleOpen(const std::shared_ptr<Layer>& layer, const QString& text);

    static QString xmlTag() { return QStringLiteral("LayerSegment"); }
    static QString xmlParam_type() { return QStringLiteral("type"); }
    static QString xmlTag_Settings() { return QStringLiteral("Settings"); }
    static QString xmlParam_startFrame() { return QStringLiteral("startFrame"); }

protected:
    LayerSegment() = default;
    // Keeps the layer and appends the segment to it (the second step of every
    // kind's Create).
    static void JoinLayer(const std::shared_ptr<LayerSegment>& segment, const std::shared_ptr<Layer>& layer);
    // Reports an abstract operation that a kind should have replaced.
    static void ReportNotOverridden(const char* operation);
    // The segment's own `Settings` start tag among the children of its inner
    // text, wherever it stands ("" when none); tags inside a point are the point's.
    static QString SettingsTag(const QString& text);
    // Draws the steps RecordFrame gives for the frame over the picture: the
    // drawing of kinds that record their frames.
    void DrawRecordedFrame(int frame, Picture& picture);
    // A black bar across the whole timeline row, whatever the range shown.
    static void DrawWholeRowBar(QPainter& g, const Rect& rect);
};

} // namespace vy
