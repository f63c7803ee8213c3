#include "model/BackgroundSegment.h"

#include "model/PreviewHost.h"

#include <QPainter>

namespace vy {

std::shared_ptr<BackgroundSegment> BackgroundSegment::Create(const std::shared_ptr<Layer>& layer)
{
    std::shared_ptr<BackgroundSegment> segment(new BackgroundSegment());
    JoinLayer(segment, layer);
    return segment;
}

void BackgroundSegment::SetImage(const PicturePtr& picture)
{
    if (!picture || !mFrameBackdrop)
        return;
    PreviewHost::CenterSourceOnDestination(*mFrameBackdrop, *picture);
}

void BackgroundSegment::HandleSave(UberWriteable& writer)
{
    // written with the XML toolkit
}

void BackgroundSegment::HandleOpen(const QString& text)
{
    // written with the XML toolkit
}

void BackgroundSegment::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range)
{
    // drawn by the frame drawing
}

void BackgroundSegment::LayerIthFrameOverImage(int frame, Picture& picture)
{
    // drawn by the frame drawing
}

} // namespace vy
