#pragma once

#include "model/LayerSegment.h"
#include "platform/Picture.h"

namespace vy {

// The movie's backdrop: the map or photograph under every frame, fitted to
// the frame size of the current video format. One per movie document, the
// first segment of its background layer.
class BackgroundSegment : public LayerSegment
{
public:
    static std::shared_ptr<BackgroundSegment> Create(const std::shared_ptr<Layer>& layer);

    // The backdrop at the frame size; nullptr until the first video format is set.
    PicturePtr mFrameBackdrop;

    void DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range) override;
    // Copies the backdrop whole into the frame, for every frame number.
    void LayerIthFrameOverImage(int frame, Picture& picture) override;
    void RecordFrame(int frame, QSize surface, FrameOps& ops) override;
    bool HandleSave(UberWriteable& writer) override;
    void HandleOpen(const QString& text) override;

    // Centres the picture, unscaled, on the backdrop (black around a smaller one).
    void SetImage(const PicturePtr& picture);

    static QString xmlParam_fileID() { return QStringLiteral("fileID"); }

private:
    BackgroundSegment() = default;
};

} // namespace vy
