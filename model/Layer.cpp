#include "model/Layer.h"

#include "model/Globals.h"
#include "model/LayerSegment.h"
#include "model/MovieHost.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"

#include <string>
#include <unordered_set>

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

namespace {

// A name as QString::compare without letter case sees it: each UTF-16 unit
// case-folded, a low surrogate as the folded character it ends. Two names
// compare equal exactly when their keys are equal.
std::u32string CaseKey(const QString& name)
{
    std::u32string key;
    key.reserve(size_t(name.size()));
    char16_t last = 0;
    for (const QChar unit : name) {
        char32_t code = unit.unicode();
        if (QChar::isLowSurrogate(code) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(last, char16_t(code));
        last = unit.unicode();
        key.push_back(QChar::toCaseFolded(code));
    }
    return key;
}

} // namespace

QString Layer::FindUniqueName(const QString& name) const
{
    const std::shared_ptr<MovieHost> movie = mMovie.lock();
    if (!movie)
        return name;
    // The names taken, looked up at once: trying "X 2", "X 3", ... against
    // every layer in turn took a while for each of thousands of layers.
    std::unordered_set<std::u32string> taken;
    taken.reserve(movie->Layers().size());
    for (const std::shared_ptr<Layer>& layer : movie->Layers())
        if (layer)
            taken.insert(CaseKey(layer->mName));
    // The suffix always goes on the requested name: "X 2", "X 3", never "X 2 3".
    QString candidate = name;
    for (int n = 2; taken.count(CaseKey(candidate)) != 0; ++n)
        candidate = name + QLatin1Char(' ') + QString::number(n);
    return candidate;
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
