#include "model/Layer.h"

#include "model/Globals.h"
#include "model/LayerSegment.h"
#include "model/MovieHost.h"

namespace vy {

Layer::Layer(const std::weak_ptr<MovieHost>& movie)
    : mMovie(movie)
{ }

Layer::Layer(const std::weak_ptr<MovieHost>& movie, const QString& name)
    : Layer(movie)
{
    mName = FindUniqueName(name);
}

ProjectHost* Layer::GetMainWindow() const
{
    const std::shared_ptr<MovieHost> movie = mMovie.lock();
    return movie ? movie->GetProjectHost() : nullptr;
}

void Layer::AddSegment(const std::shared_ptr<LayerSegment>& segment)
{
    if (segment)
        mSegmentList.push_back(segment);
}

QString Layer::FindUniqueName(const QString& name) const
{
    // The suffix always goes on the requested name: "X 2", "X 3", never "X 2 3".
    QString candidate = name;
    for (int n = 2; !IsNameUnique(candidate); ++n)
        candidate = name + QLatin1Char(' ') + QString::number(n);
    return candidate;
}

bool Layer::IsNameUnique(const QString& name) const
{
    const std::shared_ptr<MovieHost> movie = mMovie.lock();
    if (!movie)
        return true;
    for (const std::shared_ptr<Layer>& layer : movie->Layers()) {
        if (layer && layer->mName.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

void Layer::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range)
{
    for (const std::shared_ptr<LayerSegment>& segment : mSegmentList)
        segment->DrawOnTimeLine(g, rect, range);
}

} // namespace vy

namespace vy {

void Layer::HandleSave(UberWriteable& writer)
{
    // written with the XML toolkit
}

void Layer::HandleOpen(const QString& text)
{
    // written with the XML toolkit
}

} // namespace vy
