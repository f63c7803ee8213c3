/*
 * Draws, measures, hit-tests, edits, reads and writes the text label of a route point. Setup is
 * the hub: it locks the anchor point, takes a kept text layout for frame or preview scale, and
 * writes the text origin and box into the label's fields. MeasureBox, Contains and DrawOp read
 * those fields right after calling it. Layouts and drawing steps are each kept in a pair of slots,
 * index 0 for frame scale and 1 for preview scale, and reused while their inputs match. One editor
 * window serves all labels through a function-local pointer that Edit fills and LabelEditorClosed
 * clears.
 */
#include "model/VYLabel.h"

#include "model/FrameOp.h"
#include "model/Globals.h"
#include "model/GraphicsExtensions.h"
#include "model/LabelLayout.h"
#include "model/PainterOp.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <algorithm>

namespace vy {

namespace {

const QColor kCurrentPointColor(0x4F80FF);
// Fonts are sized in pixels so a frame renders alike on every screen.
constexpr int kMaxPixelSize = 4000;

// The one editor shared by every label: Edit fills it from the factory and reuses it, and
// LabelEditorClosed resets it so the next Edit asks the factory for a new window.
LabelEditorHost*& SharedEditor()
{
    static LabelEditorHost* editor = nullptr;
    return editor;
}

LabelEditorFactory& EditorFactory()
{
    static LabelEditorFactory factory;
    return factory;
}

const QString& AddLabelText()
{
    static const QString text = QStringLiteral("Add Label");
    return text;
}

// Sizes above kMaxPixelSize are cut to it, and 0 or less gives the default: 5000 gives 4000, 0
// gives 12.
int PixelSizeFor(int size)
{
    return size > 0 ? std::min(size, kMaxPixelSize) : VYLabel::kDefaultPixelSize;
}

// The sum is taken in 64 bits and handed to ClampToInt, so offsets added to positions near the int
// limits do not wrap.
int AddSaturated(int a, int b)
{
    return ClampToInt(int64_t(a) + int64_t(b));
}

int ClampOffset(int offset)
{
    return std::clamp(offset, -VYLabel::kMaxOffset, VYLabel::kMaxOffset);
}

} // namespace

VYLabel::VYLabel(const std::shared_ptr<Point>& point, QColor color, int offsetX, int offsetY)
    : mOffsetX(offsetX)
    , mOffsetY(offsetY)
    , mFont(QStringLiteral("System"))
    , mFontColor(color)
    , mAnchorPoint(point)
{
    Globals::Assert(point != nullptr, QStringLiteral("Label-Construct-Anchor-Nil"));
    // Every new label is yellow, whatever colour its maker passed.
    mFontColor = QColor(0xFFFF00);
}

QFont VYLabel::MakeFont(int size) const
{
    // The name is compared case-insensitively, so "system" and "SYSTEM" also select the platform's
    // general font.
    QFont font = mFont.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0
        ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
        : QFont(mFont); // a font that is not installed falls back; the name is kept
    font.setPixelSize(PixelSizeFor(size));
    font.setBold(mBold);
    font.setItalic(mItalic);
    font.setUnderline(mUnderline);
    return font;
}

int VYLabel::GetFontSize(bool scaled) const
{
    // Only the scaled size needs the preview canvas, so the anchor is locked only then; a gone
    // anchor gives the unscaled size.
    const std::shared_ptr<Point> anchor = scaled ? mAnchorPoint.lock() : nullptr;
    return FontSizeFor(scaled, anchor ? anchor->GetMovieControl() : nullptr);
}

int VYLabel::FontSizeFor(bool scaled, const PreviewHost* view) const
{
    return scaled && view ? view->GetAdjustedNumForView(mFontSize) : mFontSize;
}

std::shared_ptr<const LabelLayout> VYLabel::Layout(bool scaled, const PreviewHost* view)
{
    // An empty label is measured as "Add Label", so the current point's placeholder gets a box to
    // draw and hit.
    const QString& text = mText.isEmpty() ? AddLabelText() : mText;
    const int size = FontSizeFor(scaled, view);
    const int pixelSize = PixelSizeFor(size);
    // Each scale keeps its own layout, so switching between frame and preview drawing does not
    // reshape the text each time.
    LayoutSlot& slot = mLayouts[scaled ? 1 : 0];
    // A text that still shares the kept copy's storage is unchanged: any edit
    // of a shared string makes a copy first.
    const bool shared = slot.text.constData() == text.constData() && slot.text.size() == text.size();
    if (slot.layout && (shared || slot.text == text) && slot.font == mFont && slot.pixelSize == pixelSize
        && slot.bold == mBold && slot.italic == mItalic && slot.underline == mUnderline) {
        if (!shared)
            slot.text = text; // the next comparison is the quick one
        return slot.layout;
    }
    // Any difference rebuilds the layout and records every input it was made from for the next
    // comparison.
    slot.text = text;
    slot.font = mFont;
    slot.pixelSize = pixelSize;
    slot.bold = mBold;
    slot.italic = mItalic;
    slot.underline = mUnderline;
    slot.layout = std::make_shared<const LabelLayout>(text, MakeFont(size));
    return slot.layout;
}

std::shared_ptr<const LabelLayout> VYLabel::Setup(bool scaled, const PreviewHost* view)
{
    const std::shared_ptr<Point> anchor = mAnchorPoint.lock();
    if (!anchor) {
        Globals::Assert(false, QStringLiteral("Label-Anchor-Gone"));
        return nullptr;
    }
    // The canvas is looked up once: the way to it passes several owners.
    if (!view)
        view = anchor->GetMovieControl();
    // The layout comes first because the box below needs its ascent, line widths and spacing.
    std::shared_ptr<const LabelLayout> layout = Layout(scaled, view);

    // The offset is added at frame scale, before any scaling.
    const QPoint wrapped = anchor->WrappedPosition(view);
    mTextX = AddSaturated(wrapped.x(), mOffsetX);
    mTextY = AddSaturated(wrapped.y(), mOffsetY);
    if (scaled && view)
        view->AdjustPointXYForView(mTextX, mTextY);
    mBoxLeft = AddSaturated(mTextX, -2);
    mBoxTop = ClampToInt(int64_t(mTextY) - layout->Ascent() - 2);
    mBoxWidth = AddSaturated(layout->WidestLine(), 4);
    mBoxHeight = ClampToInt(int64_t(layout->Height()) + int64_t(layout->LineCount() - 1) * layout->LineSpacing() + 4);
    return layout;
}

QRect VYLabel::MeasureBox(bool scaled)
{
    // Setup returns nullptr only when the anchor is gone; the caller then gets an empty rectangle.
    if (!Setup(scaled))
        return QRect();
    return QRect(mBoxLeft, mBoxTop, mBoxWidth, mBoxHeight);
}

int VYLabel::GetBoxTop(bool scaled)
{
    return MeasureBox(scaled).top();
}

int VYLabel::GetBoxLeft(bool scaled)
{
    return MeasureBox(scaled).left();
}

std::shared_ptr<PainterOp> VYLabel::DrawOp(QSize surface, bool isCurrent, bool scaled, const PreviewHost* view)
{
    const std::shared_ptr<const LabelLayout> layout = Setup(scaled, view);
    // The layout holds the measured text: the label's own, or "Add Label",
    // which only the current point's empty label shows.
    if (!layout || (mText.isEmpty() && !isCurrent))
        return nullptr;
    const QPoint origin(mTextX, mTextY);
    const int left = mBoxLeft, top = mBoxTop, width = mBoxWidth, height = mBoxHeight;
    const QRgb colour = mFontColor.rgba();
    // The layout is matched by its address: any change of text or style makes a new layout object,
    // so the kept step no longer matches and is made again.
    const FrameOp::Inputs inputs { int64_t(reinterpret_cast<intptr_t>(layout.get())), origin.x(), origin.y(), colour,
        isCurrent, left, top, width, height, surface.width(), surface.height() };
    KeptOp<PainterOp>& kept = mOps[scaled ? 1 : 0];
    if (std::shared_ptr<PainterOp> op = kept.Find(inputs))
        return op;

    QByteArray key = FrameOp::KeyWriter('L')
                         .Add(layout.get())
                         .Add(origin.x())
                         .Add(origin.y())
                         .Add(unsigned(colour))
                         .Add(isCurrent)
                         .Add(left)
                         .Add(top)
                         .Add(width)
                         .Add(height)
                         .Add(surface.width())
                         .Add(surface.height())
                         .Take();
    // The step's bounds are the text ink plus, for the current point, a rectangle one pixel larger
    // on every side, which covers both outlines including the black one shifted right and down.
    std::vector<QRect> bounds;
    bounds.push_back(layout->InkBounds(origin, surface));
    if (isCurrent) { // the two outlines, the black one a pixel lower and right
        bounds.push_back(GraphicsExtensions::ClampedBox(
            int64_t(left) - 1, int64_t(top) - 1, int64_t(left) + width + 1, int64_t(top) + height + 1));
    }
    const QColor pen = mFontColor;
    return kept.Keep(inputs,
        std::make_shared<PainterOp>(
            std::move(key), std::move(bounds), [layout, origin, pen, isCurrent, left, top, width, height](QPainter& g) {
                g.save();
                g.setFont(layout->Font());
                g.setPen(pen);
                layout->Draw(g, origin);
                if (isCurrent) {
                    g.setRenderHint(QPainter::Antialiasing, false);
                    g.setBrush(Qt::NoBrush);
                    // Outlines covering exactly width x height pixels, the black copy one lower and right.
                    const auto outline = [&g](int left, int top, int width, int height) {
                        // Half-pixel coordinates put each one-pixel line on whole pixels, so with
                        // antialiasing off the outline covers exactly width by height pixels.
                        g.drawRect(QRectF(left + 0.5, top + 0.5, std::max(width - 1, 0), std::max(height - 1, 0)));
                    };
                    g.setPen(QPen(Qt::black, 1));
                    outline(left + 1, top + 1, width, height);
                    g.setPen(QPen(kCurrentPointColor, 1));
                    outline(left, top, width, height);
                }
                g.restore();
            }));
}

bool VYLabel::Contains(int x, int y, int wrapWidth, int wrapHeight)
{
    const std::shared_ptr<Point> anchor = mAnchorPoint.lock();
    if (!anchor) {
        Globals::Assert(false, QStringLiteral("Label-Anchor-Gone"));
        return false;
    }
    // Matches DrawOp: an empty label of a point that is not current draws nothing, so it cannot be
    // hit either.
    if (mText.isEmpty() && !anchor->IsCurrentPoint())
        return false;
    // Hit testing runs at frame scale; the box corner is wrapped like the point, while the width
    // and height are used as measured.
    if (!Setup(false))
        return false;
    const int64_t left = Globals::GetVisualXOrY(mBoxLeft, wrapWidth);
    const int64_t top = Globals::GetVisualXOrY(mBoxTop, wrapHeight);
    // The edges are inclusive, so the hit area is one pixel wider and taller than the box.
    return left <= x && x <= left + mBoxWidth && top <= y && y <= top + mBoxHeight;
}

void VYLabel::Edit()
{
    LabelEditorHost*& editor = SharedEditor();
    // With an editor open, it is moved to this label instead of opening a second window.
    if (editor) {
        editor->AssociateWithLabel(shared_from_this());
        return;
    }
    // Without an installed factory no editor opens and the shared pointer stays empty.
    if (EditorFactory())
        editor = EditorFactory()(shared_from_this());
}

void VYLabel::LabelEditorClosed()
{
    SharedEditor() = nullptr;
}

void VYLabel::SetLabelEditorFactory(LabelEditorFactory factory)
{
    EditorFactory() = std::move(factory);
}

void VYLabel::Update()
{
    const std::shared_ptr<Point> anchor = mAnchorPoint.lock();
    if (!anchor) {
        Globals::Assert(false, QStringLiteral("Label-Anchor-Gone"));
        return;
    }
    anchor->Refresh();
}

void VYLabel::Move(int dx, int dy, bool)
{
    // Each move is added without overflow and kept within kMaxOffset, so repeated drags cannot
    // push the label past the limit.
    mOffsetX = ClampOffset(AddSaturated(mOffsetX, dx));
    mOffsetY = ClampOffset(AddSaturated(mOffsetY, dy));
    Update();
}

void VYLabel::CopyStyle(const VYLabel& other)
{
    mBold = other.mBold;
    mFont = other.mFont;
    mFontColor = other.mFontColor;
    mFontSize = other.mFontSize;
    mItalic = other.mItalic;
    mUnderline = other.mUnderline;
}

void VYLabel::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    // The start tag holds the style parameters; the text is read from the region between the start
    // and end tags.
    const QString tag = GetXMLTag(text, xmlTag());
    // XMLDecode turns raw line feeds (a file whose CRs became LFs) into CRs.
    mText = WithLineBreaks(XMLDecode(GetXMLTagRegion(text, xmlTag())));
    mFont = XMLDecode(GetXMLParamString(tag, xmlParam_font(), QStringLiteral("System")));
    mBold = GetXMLParamBoolean(tag, xmlParam_bold(), false);
    mItalic = GetXMLParamBoolean(tag, xmlParam_italic(), false);
    mUnderline = GetXMLParamBoolean(tag, xmlParam_underline(), false);
    mFontColor = GetXMLParamColor(tag, xmlParam_color(), QColor(Qt::black));
    // The size from the file is rounded to an integer and kept in 0 to kMaxPixelSize; a missing
    // size reads as 0, which draws at the default size.
    mFontSize = std::clamp(RealToInt(GetXMLParamNumber(tag, xmlParam_size(), 0)), 0, kMaxPixelSize);
    mShowPoint = GetXMLParamBoolean(tag, xmlParam_showPoint(), false);
    // Offsets from a file get the same limit as offsets set by dragging.
    mOffsetX = ClampOffset(RealToInt(GetXMLParamNumber(tag, xmlParam_offsetX(), 0)));
    mOffsetY = ClampOffset(RealToInt(GetXMLParamNumber(tag, xmlParam_offsetY(), 0)));
}

QString VYLabel::WithLineBreaks(QString text)
{
    // Both separators become CR, the one line break the label draws and saves.
    return text.replace(QChar::LineSeparator, QChar(13)).replace(QChar::ParagraphSeparator, QChar(13));
}

void VYLabel::HandleSave(UberWriteable& writer) const
{
    using namespace XMLToolbox;
    // One line (one more per CR of the text): start tag and text, then the end tag.
    writer.Write(MakeXMLTag(xmlTag(), xmlParam_bold(), mBold, xmlParam_color(), mFontColor, xmlParam_font(),
        XMLEncode(mFont), xmlParam_italic(), mItalic, xmlParam_offsetX(), mOffsetX, xmlParam_offsetY(), mOffsetY,
        xmlParam_showPoint(), mShowPoint, xmlParam_size(), mFontSize, xmlParam_underline(), mUnderline));
    // The text follows the start tag on the same line, so the element's text is written out
    // between its tags.
    writer.Write(XMLEncode(mText, false));
    writer.WriteLine(MakeXMLEndTag(xmlTag()));
}

} // namespace vy
