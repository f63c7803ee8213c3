#pragma once

#include "model/FrameOp.h"
#include "model/LabelEditorHost.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QFont;

namespace vy {

class LabelLayout;
class PainterOp;
class Point;
class PreviewHost;
class UberWriteable;

// The text shown beside a route point, at a pixel offset from it, in its own
// font, size, colour and style. Offsets and the size are frame-scale; the
// label measures itself afresh for every drawing, hit test and box query.
class VYLabel : public std::enable_shared_from_this<VYLabel>
{
public:
    // A label of the point: "System", 18, yellow, show-point on, empty text.
    // The colour argument is replaced by yellow, as every new label has always been.
    VYLabel(const std::shared_ptr<Point>& point, QColor color, int offsetX, int offsetY);
    VYLabel(const VYLabel&) = delete;
    VYLabel& operator=(const VYLabel&) = delete;

    // Largest offset from the point on either axis (frame pixels), so the
    // label's place and box stay far from the integer limits.
    static constexpr int kMaxOffset = 1 << 20;
    // Pixel size of text drawn at size 0 or less, the system's own default.
    static constexpr int kDefaultPixelSize = 12;

    // CR (code 13) starts a new line; empty: the point has no label.
    QString mText;
    int mOffsetX = 0;
    int mOffsetY = 0;
    QString mFont;
    QColor mFontColor;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    // The point the label belongs to (not owning).
    std::weak_ptr<Point> mAnchorPoint;
    // The trip marks this label's point with a way point in the movie.
    bool mShowPoint = true;

    // The step that draws the text on a picture of that size; for the
    // current point also the box, and "Add Label" when the text is empty.
    // Scaled: preview pixels, else frame pixels. Nullptr when it draws
    // nothing. The same step comes back while nothing it depends on changed.
    // view: the anchor's preview canvas when the caller has it at hand.
    std::shared_ptr<PainterOp> DrawOp(QSize surface, bool isCurrent, bool scaled, const PreviewHost* view = nullptr);
    // Hit test at frame scale against the box, wrapped like the point.
    bool Contains(int x, int y, int wrapWidth, int wrapHeight);
    // Opens the one label editor on this label.
    void Edit();
    // The measured box, at preview scale unless scaled is false.
    int GetBoxTop(bool scaled = true);
    int GetBoxLeft(bool scaled = true);
    // The whole box in one measuring.
    QRect MeasureBox(bool scaled);
    // Repaints the preview (through the anchor point).
    void Update();
    void Move(int dx, int dy, bool flag);
    int GetFontSize(bool scaled) const;
    void SetFontSize(int size) { mFontSize = size; }
    // Bold, font, colour, size, italic and underline of the other label.
    void CopyStyle(const VYLabel& other);

    // Reads one whole `Label` element (tags included).
    void HandleOpen(const QString& text);
    // The text with its line and paragraph separators (text pasted from a
    // word processor breaks lines with them) made line breaks, CR, as the
    // label editor makes them: a label read from a file keeps and saves its
    // lines as one edited does.
    static QString WithLineBreaks(QString text);
    void HandleSave(UberWriteable& writer) const;

    // The label editor tells the label class that its window closed.
    static void LabelEditorClosed();
    // Installed by the program; without one, Edit does nothing.
    static void SetLabelEditorFactory(LabelEditorFactory factory);

    // The font the label draws with (family, styles) at the pixel size
    // (0 or less: the default size), as GetFontSize gives it.
    QFont MakeFont(int size) const;
    // The measured text (the label's, or "Add Label" when it has none) shaped
    // in the label's font at frame or preview scale; made again only when the
    // text or the style changed. view: the anchor's preview canvas, which
    // gives the preview scale (nullptr: none).
    std::shared_ptr<const LabelLayout> Layout(bool scaled, const PreviewHost* view);

    static QString xmlTag() { return QStringLiteral("Label"); }
    static QString xmlParam_bold() { return QStringLiteral("bold"); }
    static QString xmlParam_italic() { return QStringLiteral("italic"); }
    static QString xmlParam_underline() { return QStringLiteral("underline"); }
    static QString xmlParam_font() { return QStringLiteral("font"); }
    static QString xmlParam_color() { return QStringLiteral("color"); }
    static QString xmlParam_offsetX() { return QStringLiteral("offsetX"); }
    static QString xmlParam_offsetY() { return QStringLiteral("offsetY"); }
    static QString xmlParam_showPoint() { return QStringLiteral("showPoint"); }
    static QString xmlParam_size() { return QStringLiteral("size"); }

private:
    // Measures into the fields below and returns the layout measured; nullptr
    // when the anchor point is gone (reported), leaving them as they were.
    std::shared_ptr<const LabelLayout> Setup(bool scaled, const PreviewHost* view = nullptr);
    // GetFontSize with the preview canvas at hand (nullptr: none).
    int FontSizeFor(bool scaled, const PreviewHost* view) const;

    // What a kept layout was made from.
    struct LayoutSlot
    {
        QString text;
        QString font;
        int pixelSize = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        std::shared_ptr<const LabelLayout> layout;
    };

    int mFontSize = 18;
    int mTextX = 0;
    int mTextY = 0;
    int mBoxTop = 0;
    int mBoxLeft = 0;
    int mBoxWidth = 0;
    int mBoxHeight = 0;
    // Frame scale and preview scale.
    LayoutSlot mLayouts[2];
    // The last drawing step at each scale, with what it was made from.
    KeptOp<PainterOp> mOps[2];
};

} // namespace vy
