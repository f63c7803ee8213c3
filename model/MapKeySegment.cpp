#include "model/MapKeySegment.h"

#include "model/Globals.h"
#include "model/Layer.h"
#include "model/MovieHost.h"
#include "model/PainterOp.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"

#include <QPainter>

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

void MapKeySegment::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange&)
{
    DrawWholeRowBar(g, rect);
}

void MapKeySegment::LayerIthFrameOverImage(int frame, Picture& picture)
{
    DrawRecordedFrame(frame, picture);
}

void MapKeySegment::RecordFrame(int, QSize surface, FrameOps& ops)
{
    if (FrameOpPtr op = DrawOp(false, surface))
        ops.push_back(std::move(op));
}

std::shared_ptr<PainterOp> MapKeySegment::DrawOp(bool preview, QSize surface)
{
    if (!mEnabled || !mPosition || !mPosition->mLabel)
        return nullptr;
    FrameOp::KeyWriter key('K');
    std::vector<QRect> bounds;
    std::vector<KeyPart> parts;
    WalkMapKey(preview, surface, key, bounds, parts);
    // The labels' steps stay with the key's: the key names their shaped texts
    // by address, which must not pass to other texts while it is kept.
    return std::make_shared<PainterOp>(key.Take(), std::move(bounds), [parts = std::move(parts)](QPainter& g) {
        for (const KeyPart& part : parts) {
            if (part.label)
                part.label->Paint(g);
            else
                Globals::FillRectWithAlpha(g, part.x, part.y, part.width, part.height, part.fill, part.fillOpacity,
                    part.border, part.borderOpacity);
        }
    });
}

void MapKeySegment::WalkMapKey(
    bool preview, QSize surface, FrameOp::KeyWriter& key, std::vector<QRect>& bounds, std::vector<KeyPart>& parts)
{
    VYLabel& title = *mPosition->mLabel;
    // A filled square with a 1-pixel border, placed by its centre.
    const auto box = [&](int x, int y, int width, int height, QColor fill, double fillOpacity, QColor border,
                         double borderOpacity) {
        key.Add(x)
            .Add(y)
            .Add(width)
            .Add(height)
            .Add(unsigned(fill.rgba()))
            .Add(fillOpacity)
            .Add(unsigned(border.rgba()))
            .Add(borderOpacity);
        bounds.push_back(QRect(x, y, width, height).adjusted(-2, -2, 2, 2));
        parts.push_back({ nullptr, x, y, width, height, fill, fillOpacity, border, borderOpacity });
    };
    const auto label = [&](VYLabel& text, bool scaled) {
        std::shared_ptr<PainterOp> op = text.DrawOp(surface, false, scaled);
        if (!op)
            return;
        key.Add(op->Key());
        bounds.insert(bounds.end(), op->Bounds().begin(), op->Bounds().end());
        KeyPart part;
        part.label = std::move(op);
        parts.push_back(std::move(part));
    };

    if (preview) {
        // Handles that show where the title can be grabbed.
        int px = mPosition->GetWrappedViewX();
        int py = mPosition->GetWrappedViewY();
        if (const PreviewHost* view = GetMovieControl())
            view->AdjustPointXYForView(px, py);
        const QColor handleFill(0x999999);
        const QColor handleBorder(0xFFFFFF);
        box(px - 7, py, 12, 12, handleFill, 50, handleBorder, 100);
        const QRect titleBox = title.MeasureBox(true);
        box(titleBox.left(), titleBox.top(), titleBox.width(), titleBox.height(), handleFill, 50, handleBorder, 100);
    }
    label(title, preview);

    // S: the title's size in this picture's pixels; a title at the default size
    // (0) lays its entries out by the size it is drawn at.
    int S = title.GetFontSize(preview);
    if (S <= 0)
        S = VYLabel::kDefaultPixelSize;
    const QRect titleBox = title.MeasureBox(preview);
    const int L = titleBox.left();
    int B = titleBox.top() + titleBox.height();

    const std::shared_ptr<LayerSegment> self = shared_from_this();
    const std::vector<std::shared_ptr<Layer>>& layers = AllLayers();
    size_t entries = 0;
    // Last layer first: the key lists the layers as the timeline's rows, top row first.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        if (!layer || layer->mSegmentList.empty() || layer->mName.isEmpty())
            continue;
        const auto trip = std::dynamic_pointer_cast<TripSegment>(layer->mSegmentList.front());
        if (!trip)
            continue;
        box(L, RealToInt(double(B) + double(S) / 4.0), S, S, trip->mColor, trip->mOpacity, title.mFontColor,
            title.mShowPoint ? 100 : 0);

        // The entry is laid out in this picture's pixels already, so it is
        // drawn unscaled. A title of 3 pixels or less still gives readable entries.
        if (mEntries.size() <= entries)
            mEntries.push_back(Point::Create(self));
        const std::shared_ptr<Point>& anchor = mEntries[entries++];
        anchor->x = L + S + 5;
        anchor->y = B;
        VYLabel& entry = *anchor->mLabel;
        entry.CopyStyle(title);
        entry.SetFontSize(std::max(S - 3, 1));
        entry.mOffsetX = 0;
        entry.mOffsetY = S;
        entry.mText = layer->mName;
        label(entry, false);
        const QRect entryBox = entry.MeasureBox(false);
        B = entryBox.top() + entryBox.height();
    }
}

} // namespace vy
