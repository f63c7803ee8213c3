#pragma once

#include "model/LayerSegment.h"

#include <vector>

namespace vy {

class PainterOp;
class Point;

// The map key: a title label and, under it, one line per trip layer with a
// swatch in the trip's colour and opacity and the layer's name. One per movie
// document, the second segment of its background layer.
class MapKeySegment : public LayerSegment
{
public:
    // The key of the layer's movie; it lists that movie's user layers.
    static std::shared_ptr<MapKeySegment> Create(const std::shared_ptr<Layer>& layer);

    // The title point; its label is the title.
    std::shared_ptr<Point> mPosition;
    // The key is shown.
    bool mEnabled = false;

    // The movie's user layers (shared with the movie document, never copied
    // for keeping); empty when the movie is gone.
    const std::vector<std::shared_ptr<Layer>>& AllLayers() const;

    void DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range) override;
    void LayerIthFrameOverImage(int frame, Picture& picture) override;
    void RecordFrame(int frame, QSize surface, FrameOps& ops) override;
    bool HandleSave(UberWriteable& writer) override;
    void HandleOpen(const QString& text) override;
    using LayerSegment::PreviewEffect;
    void PreviewEffect(QPainter& g) override;

    // Draws the key in the pixel space of g: preview pixels when preview is true.
    void DrawMapKey(QPainter& g, bool preview);
    // The step that draws the key on a picture of that size; nullptr while
    // the key is hidden.
    FrameOpPtr DrawOp(bool preview, QSize surface);

    static QString xmlParam_enabled() { return QStringLiteral("enabled"); }

private:
    MapKeySegment() = default;
    // Goes through the key's parts in drawing order: paints them on g when
    // one is given, and notes what decides them in key, where they draw in
    // bounds and the labels' steps in labels, when those are given.
    void WalkMapKey(QPainter* g, bool preview, QSize surface, FrameOp::KeyWriter* key, std::vector<QRect>* bounds,
        std::vector<std::shared_ptr<PainterOp>>* labels);

    // The anchors of the layer entries, kept so their labels keep their
    // shaped text from one drawing to the next.
    std::vector<std::shared_ptr<Point>> mEntries;
};

} // namespace vy
