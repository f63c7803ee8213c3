#include "model/MapKeySegment.h"

#include "model/Layer.h"
#include "model/MovieHost.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"

namespace vy {

std::shared_ptr<MapKeySegment> MapKeySegment::Create(const std::shared_ptr<Layer>& layer)
{
    std::shared_ptr<MapKeySegment> key(new MapKeySegment());
    JoinLayer(key, layer);
    key->mName = QStringLiteral("Map Key");
    key->mPosition = Point::Create(key, 20, 20);
    key->mPosition->mLabel->mText = key->mName;
    return key;
}

const std::vector<std::shared_ptr<Layer>>& MapKeySegment::AllLayers() const
{
    static const std::vector<std::shared_ptr<Layer>> kNone;
    const std::shared_ptr<Layer> layer = mLayer.lock();
    const std::shared_ptr<MovieHost> movie = layer ? layer->mMovie.lock() : nullptr;
    // The movie outlives the call: it owns the background layer that owns the key.
    return movie ? movie->Layers() : kNone;
}

bool MapKeySegment::HandleSave(UberWriteable& writer)
{
    using namespace XMLToolbox;
    writer.WriteLine(MakeXMLTag(xmlTag(), xmlParam_type(), QStringLiteral("mapkey")));
    writer.WriteLine(MakeXMLEmptyTag(xmlTag_Settings(), xmlParam_enabled(), mEnabled));
    if (mPosition)
        mPosition->HandleSave(writer);
    writer.WriteLine(MakeXMLEndTag(xmlTag()));
    return true;
}

void MapKeySegment::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    mEnabled = GetXMLParamBoolean(SettingsTag(text), xmlParam_enabled(), false);
    // Without a Point element the title keeps its place and label.
    const QString point = GetXMLTagRegion(text, Point::xmlTag(), true);
    if (!point.isEmpty() && mPosition)
        mPosition->HandleOpen(point);
}

void MapKeySegment::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range)
{
    // drawn by the frame drawing
}

void MapKeySegment::LayerIthFrameOverImage(int frame, Picture& picture)
{
    // drawn by the frame drawing
}

void MapKeySegment::PreviewEffect(QPainter& g)
{
    // drawn by the frame drawing
}

void MapKeySegment::DrawMapKey(QPainter& g, bool preview)
{
    // drawn by the frame drawing
}

} // namespace vy
