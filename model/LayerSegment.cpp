#include "model/LayerSegment.h"

#include "model/BackgroundSegment.h"
#include "model/Globals.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/MovieHost.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"

namespace vy {

void LayerSegment::ReportNotOverridden(const char* operation)
{
    Globals::Assert(false,
        QString::fromLatin1(operation) + QStringLiteral(" can't be called directly -- it needs to be overidden"));
}

void LayerSegment::JoinLayer(const std::shared_ptr<LayerSegment>& segment, const std::shared_ptr<Layer>& layer)
{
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
    Globals::Assert(window != nullptr, QStringLiteral("LayerSegment-GetMainWindow-Nil"));
    return window;
}

PreviewHost* LayerSegment::GetMovieControl() const
{
    ProjectHost* window = GetMainWindow();
    return window ? window->MovieView() : nullptr;
}

void LayerSegment::PreviewEffect(TripSegment&, int, Foreground*, bool)
{
    ReportNotOverridden("PreviewEffect");
}

void LayerSegment::RenderEffectFrame(Picture*, Foreground*, int, int, bool)
{
    ReportNotOverridden("RenderEffectFrame");
}

int LayerSegment::CalculateNumFrames()
{
    return 0;
}

void LayerSegment::LayerIthFrameOverImage(int, Picture&)
{
    ReportNotOverridden("LayerIthFrameOverImage");
}

void LayerSegment::HandleSave(UberWriteable&)
{
    ReportNotOverridden("HandleSave");
}

void LayerSegment::HandleOpen(const QString&)
{
    ReportNotOverridden("HandleOpen");
}

void LayerSegment::PreviewEffect(QPainter&)
{
    ReportNotOverridden("PreviewEffect");
}

} // namespace vy

namespace vy {

std::shared_ptr<LayerSegment> LayerSegment::ClassHandleOpen(const std::shared_ptr<Layer>& layer, const QString& text)
{
    // written with the XML toolkit
    return nullptr;
}

QString LayerSegment::SettingsTag(const QString& text)
{
    // written with the XML toolkit
    return QString();
}

} // namespace vy
