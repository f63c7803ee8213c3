#pragma once

#include "model/LayerSegment.h"

#include <QColor>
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

    // The step that draws the key on a picture of that size, in preview
    // pixels with its grab handles when preview is true; nullptr while the
    // key is hidden.
    std::shared_ptr<PainterOp> DrawOp(bool preview, QSize surface);

    static QString xmlParam_enabled() { return QStringLiteral("enabled"); }

private:
    MapKeySegment() = default;
    // One part of the key as painted: a label's step, or else a bordered box.
    struct KeyPart
    {
        std::shared_ptr<PainterOp> label;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        QColor fill;
        double fillOpacity = 0.0;
        QColor border;
        double borderOpacity = 0.0;
    };
    // Goes through the shown key's parts in drawing order, noting what decides
    // them in key, where they draw in bounds and what paints them in parts.
    void WalkMapKey(
        bool preview, QSize surface, FrameOp::KeyWriter& key, std::vector<QRect>& bounds, std::vector<KeyPart>& parts);

    // The anchors of the layer entries, kept so their labels keep their
    // shaped text from one drawing to the next.
    std::vector<std::shared_ptr<Point>> mEntries;
};

} // namespace vy
