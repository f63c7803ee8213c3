#include "model/Layer.h"

#include "model/Globals.h"
#include "model/LayerSegment.h"
#include "model/MovieHost.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"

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

bool Layer::HandleSave(UberWriteable& writer)
{
    using namespace XMLToolbox;
    writer.WriteLine(MakeXMLTag(xmlTag(), xmlParam_name(), XMLEncode(mName), xmlParam_selected(), mSelected));
    writer.WriteLine(MakeXMLEmptyTag(xmlTag_Settings(), xmlParam_enabled(), mEnabled));
    bool ok = true;
    for (const std::shared_ptr<LayerSegment>& segment : mSegmentList)
        ok = segment->HandleSave(writer) && ok;
    writer.WriteLine(MakeXMLEndTag(xmlTag()));
    return ok;
}

void Layer::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    // Attributes only from the layer's own tags, so a name cannot stand in
    // for another attribute.
    const QString startTag = GetXMLTag(text, xmlTag());
    mName = XMLDecode(GetXMLParamString(startTag, xmlParam_name(), QString()));
    mSelected = GetXMLParamBoolean(startTag, xmlParam_selected(), false);

    const QString region = GetXMLTagRegion(text, xmlTag());
    // The layer's Settings comes right after its start tag, before any segment.
    const int settings = GetXMLTagPos(region, xmlTag_Settings(), 0);
    const int firstSegment = GetXMLTagPos(region, LayerSegment::xmlTag(), 0);
    const bool ownSettings = settings != 0 && (firstSegment == 0 || settings < firstSegment);
    mEnabled
        = GetXMLParamBoolean(ownSettings ? GetXMLTag(region, xmlTag_Settings()) : QString(), xmlParam_enabled(), true);

    int pos = 0;
    for (;;) {
        const QString element = GetXMLTagRegion(region, LayerSegment::xmlTag(), pos, true);
        if (element.isEmpty())
            break;
        LayerSegment::ClassHandleOpen(shared_from_this(), element);
    }
}

} // namespace vy
