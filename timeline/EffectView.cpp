/*
 * Draws and edits the movie's layers in time: a layer column at the left, a frame ruler at the
 * top, and a canvas of rows across frames, with scroll bars and small buttons for adding, removing
 * and clearing layers and toggling the map key. Bind attaches a ProjectHost window and a weakly
 * held FxMovie; without them most drawing and handlers return early. Rows count up from the
 * bottom, so layer 0 lies on the canvas's lower edge, and the vertical scroll bar runs from a
 * negative minimum up to 0. Edits change the movie, then update the preview and mark the project
 * dirty. Most handlers store an open rename first and do nothing while EditingRefused holds.
 */
#include "timeline/EffectView.h"

#include "controls/MessageBoxText.h"
#include "model/Globals.h"
#include "model/GraphicsExtensions.h"
#include "model/Layer.h"
#include "model/LayerSegment.h"
#include "model/MapKeySegment.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "movie/FxMovie.h"
#include "platform/Dictionary.h"
#include "platform/RealToInt.h"
#include "stock/StockPictures.h"
#include "timeline/LayerNameEditor.h"
#include "timeline/TimelineCanvas.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace vy {

namespace {

// Design size; controls locked to the right or bottom edge keep their
// distance to it when the view is resized.
constexpr int kDesignWidth = 735;
constexpr int kDesignHeight = 100;

// Fixed colours, so the panel looks the same whatever the palette; only the selection uses the
// palette's highlight.
const QColor kBackground(0xEC, 0xEC, 0xEC);
const QColor kOutline(0xB9, 0xB9, 0xB9);
const QColor kPlayHead(0x44, 0x44, 0x44);
const QColor kTick(0x66, 0x66, 0x66);

// The eye answers a release this far from the row's left edge.
constexpr int kEyeZoneWidth = 22;

// True only for Ok; Cancel, Return or closing the box all keep the layers.
bool AskClearConfirmation(QWidget* parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Are you sure you want to remove all the layers from this movie?"));
    box.setInformativeText(QStringLiteral("You cannot undo this action."));
    MessageBoxText::ShowAsGiven(box);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    // Return answers Cancel: a Clear cannot be undone.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Ok;
}

// A button without focus leaves the keyboard focus where it was when clicked.
QToolButton* MakeSmallButton(QWidget* parent, const QString& caption, const QString& help, int pixelSize)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(help);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    QFont small = button->font();
    small.setPixelSize(pixelSize);
    button->setFont(small);
    return button;
}

// A missing picture gives an empty icon, not a crash.
QIcon IconOf(const PicturePtr& picture)
{
    return picture ? QIcon(picture->ToPixmap()) : QIcon();
}

// Whether a layer's row whose box begins at top can show in the area. A row
// draws inside its box, but the glyphs of a name can reach past it (marks
// stacked above or below, fallback fonts), so rows a few rows outside are
// drawn too. A paint thus costs the rows in view, not every layer of the movie.
bool RowCanShow(const std::optional<QRectF>& area, int64_t top)
{
    // Without an area (no clip known) every row is drawn. The margin of five rows widens the test
    // on both sides.
    constexpr int64_t kMargin = 5 * EffectView::kRowHeight;
    return !area || (top - kMargin <= area->bottom() && top + EffectView::kRowHeight + kMargin >= area->top());
}

// (frame - first) x scale as a pixel position, kept inside the int range so
// far-away frames at large scales cannot overflow.
int FrameX(int frame, int first, int scale)
{
    // Frame 5 with first frame 2 at scale 4 is x 12; frames before the first give negative x.
    return ClampToInt((int64_t(frame) - int64_t(first)) * int64_t(scale));
}

} // namespace

EffectView::EffectView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kDesignWidth, kDesignHeight);

    mVScroller = new QScrollBar(Qt::Vertical, this);
    // Placeholder range; UpdateVScroller sets the minimum from the layer count, and the value 0
    // shows layer 0 at the bottom.
    mVScroller->setRange(-100, 0);
    mVScroller->setValue(0);
    mVScroller->setSingleStep(2);
    mVScroller->setPageStep(20);
    mVScroller->setTracking(true);

    mHScroller = new QScrollBar(Qt::Horizontal, this);
    // Placeholder range; UpdateTimeLineScrollBar sets the maximum from the movie's length.
    mHScroller->setRange(0, 100);
    mHScroller->setValue(0);
    mHScroller->setSingleStep(1);
    mHScroller->setPageStep(20);
    mHScroller->setTracking(true);
    // Wheel turns over the scroll bars go through eventFilter into this view's own notch counting.
    mVScroller->installEventFilter(this);
    mHScroller->installEventFilter(this);

    // The row canvas, the layer column and the ruler draw nothing of their own; each emits Paint,
    // and the handlers connected below draw into it.
    mEffectViewCanvas = new TimelineCanvas(this);
    mLayerControlBox = new TimelineCanvas(this);
    mLayerControl = new QWidget(this);
    mLayerColumnHeading = new QWidget(this);
    mTimeLine = new TimelineCanvas(this);
    mRulerCorner = new QWidget(this);

    mScaleMenuButton = new QToolButton(this);
    mScaleMenuButton->setArrowType(Qt::DownArrow);
    mScaleMenuButton->setAutoRaise(true);
    mScaleMenuButton->setToolTip(QStringLiteral("change scale"));
    mScaleMenuButton->setFocusPolicy(Qt::NoFocus);
    mScaleMenu = new QMenu(this);
    mScaleMenu->addAction(QStringLiteral("Enlarge Scale"), this, &EffectView::EnlargeScale);
    mScaleMenu->addAction(QStringLiteral("Reduce Scale"), this, &EffectView::ReduceScale);

    // The editor is a child of this view, not of the column, and is placed over a row when a name
    // is clicked.
    mLayerNameEdit = new LayerNameEditor(this);

    mAddLayerButton = MakeSmallButton(this, QString(), QStringLiteral("add layer"), 12);
    mAddLayerButton->setIcon(IconOf(AddLayer()));
    mRemoveLayerButton = MakeSmallButton(this, QString(), QStringLiteral("remove selected layer"), 12);
    mRemoveLayerButton->setIcon(IconOf(RemoveLayer()));
    mClearLayersButton = MakeSmallButton(this, QStringLiteral("Clear"), QStringLiteral("remove all layers"), 9);
    mMapKeyToggle = MakeSmallButton(this, QStringLiteral("K"), QStringLiteral("add map key"), 9);
    QFont bold = mMapKeyToggle->font();
    bold.setBold(true);
    mMapKeyToggle->setFont(bold);
    mMapKeyToggle->setCheckable(true);
    mMapKeyToggle->setChecked(false);

    // The first layout is at the design size, where dw and dh are 0.
    LayOutControls();

    connect(mVScroller, &QScrollBar::valueChanged, this, &EffectView::VScroller_ValueChanged);
    connect(mHScroller, &QScrollBar::valueChanged, this, &EffectView::HScroller_ValueChanged);
    connect(mEffectViewCanvas, &TimelineCanvas::Paint, this, [this](QPainter& g) {
        // The leg-end lines belong to the one drawing asked for during a move;
        // any later paint (scrolling, a scale change, a key move) is without them.
        const bool legEnds = mShowLegEnds;
        mShowLegEnds = false;
        DrawTimeLine(g, mEffectViewCanvas->width(), mEffectViewCanvas->height(), legEnds);
    });
    // The handler's answer is passed back through take; it is false without a movie or while
    // editing is refused.
    connect(mEffectViewCanvas, &TimelineCanvas::MouseDown, this,
        [this](int x, int y, bool* take) { *take = EffectViewCanvas_MouseDown(x, y); });
    connect(mEffectViewCanvas, &TimelineCanvas::MouseDrag, this, &EffectView::EffectViewCanvas_MouseDrag);
    connect(mEffectViewCanvas, &TimelineCanvas::MouseUp, this, &EffectView::EffectViewCanvas_MouseUp);
    connect(mLayerControlBox, &TimelineCanvas::Paint, this,
        [this](QPainter& g) { DrawLayerColumn(g, mLayerControlBox->width(), mLayerControlBox->height()); });
    connect(mLayerControlBox, &TimelineCanvas::MouseDown, this,
        [this](int x, int y, bool* take) { *take = LayerControlBox_MouseDown(x, y); });
    connect(mLayerControlBox, &TimelineCanvas::MouseDrag, this, &EffectView::LayerControlBox_MouseDrag);
    connect(mLayerControlBox, &TimelineCanvas::MouseUp, this, [this](int x, int y) {
        // Qt sends no move for a motionless click; the release then counts as
        // a drag to where it happened, so a click on a row acts as one.
        LayerControlBox_MouseDrag(x, y);
        LayerControlBox_MouseUp(x, y);
    });
    connect(mTimeLine, &TimelineCanvas::Paint, this,
        [this](QPainter& g) { DrawRuler(g, mTimeLine->width(), mTimeLine->height()); });
    // The menu opens just below the arrow button.
    connect(mScaleMenuButton, &QToolButton::clicked, this,
        [this] { mScaleMenu->popup(mScaleMenuButton->mapToGlobal(QPoint(0, mScaleMenuButton->height()))); });
    connect(mLayerNameEdit, &LayerNameEditor::EditCommitted, this, &EffectView::LayerNameEdit_EditCommitted);
    connect(mAddLayerButton, &QToolButton::clicked, this, &EffectView::AddLayerButton_Action);
    connect(mRemoveLayerButton, &QToolButton::clicked, this, &EffectView::RemoveLayerButton_Action);
    connect(mClearLayersButton, &QToolButton::clicked, this, &EffectView::ClearLayersButton_Action);
    connect(mMapKeyToggle, &QToolButton::clicked, this, &EffectView::MapKeyToggle_Action);
}

void EffectView::Bind(ProjectHost* window, const std::shared_ptr<FxMovie>& movie)
{
    // Without its project window the view draws only its ruler and outline.
    Globals::Assert(window != nullptr, QStringLiteral("EffectView Must be placed on a MainWindow"));
    mMainWindow = window;
    mMovie = movie;
    // A new movie starts with the play head hidden; the scroll bars are then sized for it.
    mPlayHeadVisible = false;
    UpdateVScroller();
    UpdateTimeLineScrollBar();
    Refresh();
}

// ---------------------------------------------------------------------------
// Layout

void EffectView::LayOutControls()
{
    // Controls on the right or bottom move by the size change: at width 935 dw is 200, so the
    // vertical bar moves to x 923 and the canvas grows to 802.
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    mVScroller->setGeometry(723 + dw, 12, 13, 77 + dh);
    mHScroller->setGeometry(121, 88 + dh, 602 + dw, 11);
    mEffectViewCanvas->setGeometry(121, 12, 602 + dw, 76 + dh);
    mLayerControlBox->setGeometry(0, 12, 120, 76 + dh);
    mLayerControl->setGeometry(0, 88 + dh, 120, 12);
    mLayerColumnHeading->setGeometry(0, 0, 120, 12);
    mTimeLine->setGeometry(121, 0, 602 + dw, 12);
    mRulerCorner->setGeometry(723 + dw, 0, 12, 12);
    mScaleMenuButton->setGeometry(107, 3, 10, 10);
    mAddLayerButton->setGeometry(92, 87 + dh, 13, 13);
    mRemoveLayerButton->setGeometry(107, 87 + dh, 13, 13);
    mClearLayersButton->setGeometry(0, 87 + dh, 39, 13);
    mMapKeyToggle->setGeometry(77, 87 + dh, 13, 13);
}

void EffectView::resizeEvent(QResizeEvent*)
{
    // The canvas height changed, so the vertical scroll range must be recomputed.
    LayOutControls();
    UpdateVScroller();
}

void EffectView::changeEvent(QEvent* event)
{
    // The window disables the view before a playback or export starts: an
    // open rename is stored first, so nothing changes the model during it.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        mLayerNameEdit->CommitIfOpen();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Geometry

int EffectView::LayerCount() const
{
    // A movie that is gone counts as no layers.
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    return movie ? int(movie->Layers().size()) : 0;
}

int EffectView::GetLayerNumForY(int y) const
{
    const double h = mEffectViewCanvas->height();
    // The inverse of GetLayerVisibleArea. A y below the canvas gives negative numbers and one
    // above the top row gives numbers past the last layer, so callers check the range.
    return RealToInt((h - mVScroller->value() - y) / kRowHeight);
}

Rect EffectView::GetLayerVisibleArea(int n) const
{
    // Computed in 64 bits, so a large layer number cannot overflow before the clamp.
    const int64_t top = int64_t(mEffectViewCanvas->height()) - (int64_t(n) + 1) * kRowHeight - mVScroller->value();
    return Rect(0, ClampToInt(top), mEffectViewCanvas->width(), kRowHeight);
}

int EffectView::GetVisibleStartFrame() const
{
    // The horizontal scroll value is a frame number, not pixels.
    return mHScroller->value();
}

int EffectView::GetVisibleFrameCount() const
{
    // The frames that fit the canvas width, e.g. 600 pixels at scale 4 are 150; the max guards
    // against a scale of 0.
    return RealToInt(double(mEffectViewCanvas->width()) / std::max(mTickScale, 1));
}

TimeRange EffectView::GetVisibleTimeRange() const
{
    TimeRange range;
    range.mStartFrame = GetVisibleStartFrame();
    range.mFrameCount = GetVisibleFrameCount();
    return range;
}

void EffectView::UpdateTimeLineScrollBar()
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie)
        return;
    // Scrolling stops where the last frames fill the canvas, and at 0 when the whole movie fits.
    mHScroller->setMaximum(std::max(movie->CalculateMovieFrameCount() - GetVisibleFrameCount(), 0));
}

void EffectView::UpdateVScroller()
{
    if (!mMainWindow || mMovie.expired())
        return;
    // With a canvas 76 high and 10 rows of 20 the minimum is -124, which lets the upper rows
    // scroll down into view; fewer rows than fit give 0, so nothing scrolls.
    const int64_t minimum = int64_t(mEffectViewCanvas->height()) - int64_t(LayerCount()) * kRowHeight;
    mVScroller->setMinimum(ClampToInt(std::min<int64_t>(minimum, 0)));
}

// ---------------------------------------------------------------------------
// Scale, scrolling and the play head

void EffectView::EnlargeScale()
{
    // Doubling never passes kMaxTickScale, and a request at the limit only beeps; the redraw runs
    // either way.
    if (mTickScale >= kMaxTickScale)
        QApplication::beep();
    else
        mTickScale = std::min(mTickScale * 2, kMaxTickScale);
    UpdateScale();
}

void EffectView::ReduceScale()
{
    const int old = mTickScale;
    // Halving never goes below 1; at 1 the scale stays and the view beeps.
    mTickScale = std::max(RealToInt(old / 2.0), 1);
    if (mTickScale == old)
        QApplication::beep();
    UpdateScale();
}

void EffectView::UpdateScale()
{
    // The visible frame count depends on the scale, so the scroll maximum is recomputed with the
    // redraw.
    mTimeLine->update();
    mEffectViewCanvas->update();
    UpdateTimeLineScrollBar();
}

void EffectView::HScroller_ValueChanged()
{
    // A horizontal scroll needs the same redraw as a scale change.
    UpdateScale();
}

void EffectView::VScroller_ValueChanged()
{
    mEffectViewCanvas->update();
    mLayerControlBox->update();
}

void EffectView::HandleMouseWheel(int deltaX, int deltaY)
{
    // Each notch moves 10 units: 10 scroll pixels of rows, or 10 frames of time.
    if (deltaY != 0)
        mVScroller->setValue(ClampToInt(int64_t(mVScroller->value()) + int64_t(deltaY) * 10));
    if (deltaX != 0)
        mHScroller->setValue(ClampToInt(int64_t(mHScroller->value()) + int64_t(deltaX) * 10));
}

void EffectView::wheelEvent(QWheelEvent* event)
{
    // One notch is 120; a turn toward the user (negative) scrolls down and
    // right, where the lower rows and the later frames lie.
    mWheelRemainder += event->angleDelta();
    // The remainder keeps partial deltas of fine-grained wheels and touchpads: two deltas of 60
    // make one notch.
    const QPoint notches = mWheelRemainder / 120;
    mWheelRemainder -= notches * 120;
    HandleMouseWheel(-notches.x(), -notches.y());
    event->accept();
}

bool EffectView::eventFilter(QObject* watched, QEvent* event)
{
    // Consuming the wheel here keeps QScrollBar from scrolling a second time by itself.
    if (event->type() == QEvent::Wheel && (watched == mVScroller || watched == mHScroller)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EffectView::MovePlayHeadToFrame(int frame)
{
    mPlayHeadFrameNum = frame;
    // When ScrollPlayHeadIntoView scrolled, the scroll change already redraws, so the update here
    // is only needed when nothing scrolled.
    if (!ScrollPlayHeadIntoView()) {
        mTimeLine->update();
        mEffectViewCanvas->update();
    }
}

void EffectView::SetPlayHeadVisible(bool visible)
{
    // Nothing is repainted here; the new state shows at the next paint.
    mPlayHeadVisible = visible;
}

bool EffectView::ScrollPlayHeadIntoView()
{
    const int64_t first = GetVisibleStartFrame();
    // A play head outside the visible frames (inclusive at the right) becomes the first visible
    // frame, as far as the scroll maximum allows.
    if (mPlayHeadFrameNum < first || mPlayHeadFrameNum > first + GetVisibleFrameCount()) {
        const int before = mHScroller->value();
        mHScroller->setValue(mPlayHeadFrameNum);
        // Held at the end of its range the scroll bar may not move, and then
        // its change does not redraw.
        if (mHScroller->value() == before) {
            mTimeLine->update();
            mEffectViewCanvas->update();
        }
        return true;
    }
    return false;
}

void EffectView::MovieChanged(bool showLegEnds)
{
    UpdateTimeLineScrollBar();
    // The leg-end lines are shown by the next canvas paint only, which resets this flag.
    mShowLegEnds = showLegEnds;
    mEffectViewCanvas->update();
    if (mMainWindow && !mMovie.expired())
        mMainWindow->SetMovieLengthText();
}

void EffectView::Refresh()
{
    // A project read into the window brings its own layers.
    if (mMainWindow && !mMovie.expired())
        EnableLayerButtons();
    // The view itself, for its outline, and its three canvases.
    update();
    mEffectViewCanvas->update();
    mTimeLine->update();
    mLayerControlBox->update();
}

// ---------------------------------------------------------------------------
// Drawing

void EffectView::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setPen(kOutline);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void EffectView::DrawTimeLine(QPainter& g, int width, int height, bool showLegEnds)
{
    g.fillRect(0, 0, width, height, kBackground);
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie)
        return;
    // Row 0's box; the loop moves it up one row per layer.
    Rect rect = GetLayerVisibleArea(0);
    const TimeRange range = GetVisibleTimeRange();
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    // The area being painted, used with RowCanShow to skip rows far outside it.
    const std::optional<QRectF> area = GraphicsExtensions::VisibleArea(g);
    for (const std::shared_ptr<Layer>& layer : movie->Layers()) {
        if (RowCanShow(area, rect.top)) {
            if (layer->mSelected)
                g.fillRect(rect.left, rect.top, rect.width, rect.height, highlight);
            // Save and restore around each layer, so pen, brush or clip set by one layer do not
            // reach the next row.
            g.save();
            layer->DrawOnTimeLine(g, rect, range);
            g.restore();
        }
        rect.top -= kRowHeight;
    }
    // The play head line runs past both edges so no end of it shows.
    if (mPlayHeadVisible) {
        g.setPen(kPlayHead);
        const int x = FrameX(mPlayHeadFrameNum, range.mStartFrame, mTickScale);
        g.drawLine(x, -1, x, height + 1);
    }
    if (showLegEnds) {
        // Only frames present in both dictionaries get a line, drawn one pixel left of the frame's
        // position.
        const DictionaryPtr selectedEnds = std::make_shared<Dictionary>();
        const DictionaryPtr otherEnds = std::make_shared<Dictionary>();
        movie->GetLegEndPoints(selectedEnds, otherEnds);
        g.setPen(Qt::black);
        for (const QVariant& key : selectedEnds->Keys()) {
            if (!otherEnds->HasKey(key))
                continue;
            const int x = FrameX(key.toInt(), range.mStartFrame, mTickScale) - 1;
            GraphicsExtensions::DrawTransparentLine(g, x, -1, x, height + 1, 25);
        }
    }
}

void EffectView::DrawRuler(QPainter& g, int width, int height)
{
    g.fillRect(0, 0, width, height, kBackground);
    g.setPen(kOutline);
    g.drawRect(0, 0, width - 1, height - 1);
    const int count = GetVisibleFrameCount();
    const TimeRange range = GetVisibleTimeRange();
    // x in 64 bits, so adding the scale at each frame cannot overflow the position.
    int64_t x = 0;
    for (int64_t f = range.mStartFrame; f <= int64_t(range.mStartFrame) + count; ++f) {
        // Past the right edge nothing more shows (large counts at scale 1 stop there too).
        if (x > width)
            break;
        // Every tenth frame gets a longer tick: 7 pixels against 5.
        const int length = f % 10 == 0 ? 7 : 5;
        g.setPen(kTick);
        g.drawLine(int(x), height - 1, int(x), height - length - 1);
        // The play head box is drawn on its own frame's tick, only while the play head is shown.
        if (f == mPlayHeadFrameNum && mPlayHeadVisible)
            DrawPlayHead(g, int(x));
        x += mTickScale;
    }
}

void EffectView::DrawPlayHead(QPainter& g, int x)
{
    g.setPen(kPlayHead);
    g.setBrush(Qt::NoBrush);
    // An outline box 6 wide, centred on the tick at x.
    g.drawRect(x - 3, 1, 6, 9);
}

void EffectView::DrawLayerColumn(QPainter& g, int width, int height)
{
    g.fillRect(0, 0, width, height, kBackground);
    g.setPen(kOutline);
    g.drawRect(0, 0, width - 1, height - 1);
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie)
        return;
    // The eyes made once for all rows.
    const PicturePtr eyeShownPicture = eyeButton();
    const PicturePtr eyeHiddenPicture = eyeButtonOff();
    const QImage eyeShown = eyeShownPicture ? eyeShownPicture->ToArgb() : QImage();
    const QImage eyeHidden = eyeHiddenPicture ? eyeHiddenPicture->ToArgb() : QImage();
    QFont nameFont = font();
    nameFont.setPixelSize(9);
    // The column has the canvas's height and rows, so the canvas geometry gives its row boxes too.
    Rect row = GetLayerVisibleArea(0);
    const std::optional<QRectF> area = GraphicsExtensions::VisibleArea(g);
    const std::vector<std::shared_ptr<Layer>>& layers = movie->Layers();
    for (int i = 0; i < int(layers.size()); ++i) {
        // Skipped rows still move the box up, so later rows keep their places.
        if (!RowCanShow(area, row.top)) {
            row.top -= kRowHeight;
            continue;
        }
        const Layer& layer = *layers[i];
        g.setPen(kOutline);
        g.setBrush(Qt::NoBrush);
        // 21 pixels tall, so neighbouring rows share their border line.
        g.drawRect(0, row.top, width - 1, row.height);
        g.setPen(Qt::black);
        nameFont.setBold(layer.mSelected);
        g.setFont(nameFont);
        if (const QImage& eye = layer.Enabled() ? eyeShown : eyeHidden; !eye.isNull())
            g.drawImage(3, row.top + 3, eye);
        // Room for the name after the eye and margins; a narrow column gives 0 and the name is
        // elided to nothing rather than a negative width.
        const int limit = std::max(width - 44, 0);
        const QString name = g.fontMetrics().elidedText(layer.mName, Qt::ElideRight, limit);
        // The baseline is 7 pixels above the row's bottom.
        g.drawText(26, row.bottom() - 7, name);
        // During a drag to another row, a line marks where the layer will go: near the top when
        // moving to a higher number, which lies above, and near the bottom otherwise, matching the
        // remove-then-insert in LayerControlBox_MouseUp.
        if (mMouseDragLayerNum == i && mMouseDragLayerNum != mMouseDownLayerNum) {
            const int y = mMouseDownLayerNum < mMouseDragLayerNum ? row.top + 2 : row.bottom() - 2;
            g.drawLine(row.left, y, row.right(), y);
        }
        row.top -= kRowHeight;
    }
}

// ---------------------------------------------------------------------------
// Moving segments in time

bool EffectView::EffectViewCanvas_MouseDown(int x, int y)
{
    // A press refused here is not taken, so no drag or release follows for it.
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie || EditingRefused())
        return false;
    // A rename in progress is stored before the selection moves.
    mLayerNameEdit->CommitIfOpen();
    // Selects the row under the press, so the drag below moves that layer's selected segments.
    movie->SetSelectedLayer(GetLayerNumForY(y), false);
    mStartDragPosX = x;
    mStartDragPosY = y;
    // Each segment remembers where it started, so every drag step measures from the press, not
    // from the last step, and rounding cannot pile up.
    for (const std::shared_ptr<LayerSegment>& segment : movie->GetSelectedLayerSegments(false))
        segment->mDragRefFrame = segment->mStartFrame;
    return true;
}

void EffectView::EffectViewCanvas_MouseDrag(int x, int)
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie || EditingRefused())
        return;
    // Pixels become frames at the current scale: 12 pixels at scale 4 move 3 frames; moving left
    // gives negative deltas.
    const int delta = RealToInt((double(x) - double(mStartDragPosX)) / std::max(mTickScale, 1));
    bool changed = false;
    for (const std::shared_ptr<LayerSegment>& segment : movie->GetSelectedLayerSegments(false)) {
        const int newStart = ClampToInt(int64_t(segment->mDragRefFrame) + delta);
        if (newStart != segment->mStartFrame) {
            segment->mStartFrame = newStart;
            changed = true;
        }
    }
    // A drag that moved nothing neither redraws nor marks the project.
    if (changed) {
        MovieChanged(true);
        SetDirtyFlag();
    }
}

void EffectView::EffectViewCanvas_MouseUp(int, int)
{
    // The final redraw is without the leg-end lines.
    MovieChanged(false);
}

// ---------------------------------------------------------------------------
// The layer column

bool EffectView::LayerControlBox_MouseDown(int, int y)
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie || EditingRefused())
        return false;
    // The column takes no focus, so an open rename would not be stored by
    // itself before the field is handed another layer or the order changes.
    mLayerNameEdit->CommitIfOpen();
    // A press outside the rows is not taken and changes nothing.
    mMouseDownLayerNum = GetLayerNumForY(y);
    if (mMouseDownLayerNum < 0 || mMouseDownLayerNum >= LayerCount())
        return false;
    // No drag target yet; the release handler sets one even for a motionless click.
    mMouseDragLayerNum = -1;
    movie->SetSelectedLayer(mMouseDownLayerNum, false);
    return true;
}

void EffectView::LayerControlBox_MouseDrag(int, int y)
{
    const int old = mMouseDragLayerNum;
    // Kept within the rows, so dragging past either end targets the first or the last layer; with
    // no layers it is 0.
    mMouseDragLayerNum = std::clamp(GetLayerNumForY(y), 0, std::max(LayerCount() - 1, 0));
    if (mMouseDragLayerNum != old)
        mLayerControlBox->update();
}

void EffectView::LayerControlBox_MouseUp(int x, int)
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    // Both values are read before the target is reset, so the final update draws no drop line.
    const int down = mMouseDownLayerNum;
    const int target = mMouseDragLayerNum;
    mMouseDragLayerNum = -1;
    if (!mMainWindow || !movie || EditingRefused() || down < 0 || down >= LayerCount()) {
        mLayerControlBox->update();
        return;
    }
    const std::vector<std::shared_ptr<Layer>>& layers = movie->Layers();
    // A release on the pressed row is a click: on the eye it toggles the layer, elsewhere it opens
    // the rename.
    if (target == down) {
        const std::shared_ptr<Layer> layer = layers[size_t(down)];
        const Rect row = GetLayerVisibleArea(down);
        // x is in the column's coordinates, where row.left is 0, so this is the left 22 pixels.
        if (x < row.left + kEyeZoneWidth) {
            layer->SetEnabled(!layer->Enabled());
            Refresh();
            UpdatePreview();
            SetDirtyFlag();
        } else {
            mLayerNameEdit->SetLayer(layer);
            const int left = row.left + kEyeZoneWidth;
            // Row boxes are in column coordinates; adding the column's y gives the view's, where
            // the editor lives. The editor starts right of the eye and is inset a pixel from the
            // row's edges.
            mLayerNameEdit->setGeometry(
                left, row.top + mLayerControlBox->y() + 1, mLayerControlBox->width() - left, row.height - 2);
            // Only a name actually changed marks the project (when the edit is committed).
            mLayerNameEdit->StartEdit();
        }
    } else if (target >= 0 && target < int(layers.size())) {
        // Its own shared_ptr keeps the layer alive between its removal and its insertion at the
        // target index.
        const std::shared_ptr<Layer> layer = layers[size_t(down)];
        movie->RemoveLayerAt(down);
        movie->InsertLayer(layer, target);
        Refresh();
        UpdatePreview();
        // The order of the layers is saved with the project.
        SetDirtyFlag();
    }
    mLayerControlBox->update();
}

// ---------------------------------------------------------------------------
// Layer commands

void EffectView::LayerNameEdit_EditCommitted()
{
    // The map key lists the layers by name.
    if (!EditingRefused())
        UpdatePreview();
    // Redrawn so the column shows the new name.
    mLayerControlBox->update();
    // A name typed after the project was saved must not go unsaved.
    if (mLayerNameEdit->LastCommitRenamed())
        SetDirtyFlag();
}

void EffectView::AddLayerButton_Action()
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie || EditingRefused())
        return;
    // Any rename is stored before the layer list changes.
    mLayerNameEdit->CommitEdit();
    const std::vector<std::shared_ptr<Layer>>& layers = movie->Layers();
    // The new layer goes one index above the first selected layer, which draws just above it.
    int newIndex = -1;
    for (int i = 0; i < int(layers.size()); ++i) {
        if (layers[i]->mSelected) {
            movie->InsertLayer(nullptr, i + 1);
            newIndex = i + 1;
            break;
        }
    }
    // With nothing selected the new layer is appended at the top; its index is the size before the
    // append.
    if (newIndex == -1) {
        newIndex = int(layers.size());
        movie->AddLayer(nullptr);
    }
    movie->SetSelectedLayer(newIndex, false);
    UpdatePreview();
    EnableLayerButtons();
    UpdateVScroller();
    SetDirtyFlag();
}

void EffectView::RemoveLayerButton_Action()
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie || EditingRefused())
        return;
    mLayerNameEdit->CommitEdit();
    // Taken before removal; the selection afterwards goes to the layer below it.
    const int first = movie->GetFirstSelectedLayer();
    const std::vector<std::shared_ptr<Layer>>& layers = movie->Layers();
    bool anySelected = false;
    // Removing from the top down leaves the indices of the layers not yet visited unchanged.
    for (int i = int(layers.size()) - 1; i >= 0; --i) {
        if (layers[size_t(i)]->mSelected) {
            movie->RemoveLayerAt(i);
            anySelected = true;
        }
    }
    // With nothing selected the top layer is removed, and an empty movie stays as it is.
    if (!anySelected) {
        if (layers.empty())
            return;
        movie->RemoveLayerAt(int(layers.size()) - 1);
    }
    UpdatePreview();
    UpdateVScroller();
    const int last = int(layers.size()) - 1;
    // Selecting first - 1, clamped to the remaining layers: removing layer 3 selects 2, removing
    // layer 0 selects 0, and with no layers left last is -1, so nothing is selected.
    movie->SetSelectedLayer(std::min(std::max(first - 1, 0), last), false);
    EnableLayerButtons();
    SetDirtyFlag();
}

void EffectView::ClearLayersButton_Action()
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie || EditingRefused())
        return;
    // Store an open rename first; its layer is about to go.
    mLayerNameEdit->CommitIfOpen();
    // The top-level window is the parent, so the question is modal to it.
    if (!AskClearConfirmation(window()))
        return;
    // The window may have started a job while the question was open.
    if (EditingRefused())
        return;
    // From the top down, so each index is still valid when it is used.
    for (int i = LayerCount() - 1; i >= 0; --i)
        movie->RemoveLayerAt(i);
    UpdatePreview();
    UpdateVScroller();
    // -1 leaves no layer selected.
    movie->SetSelectedLayer(-1, false);
    EnableLayerButtons();
    SetDirtyFlag();
}

void EffectView::MapKeyToggle_Action()
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    if (!mMainWindow || !movie)
        return;
    // The button has already toggled itself on the click, so while editing is refused its check is
    // set back from the map key.
    if (EditingRefused()) {
        // The button shows the map key's state, which stays as it is.
        if (const std::shared_ptr<MapKeySegment> mapKey = movie->GetMapKeySegment())
            mMapKeyToggle->setChecked(mapKey->mEnabled);
        return;
    }
    mLayerNameEdit->CommitEdit();
    if (const std::shared_ptr<MapKeySegment> mapKey = movie->GetMapKeySegment())
        mapKey->mEnabled = mMapKeyToggle->isChecked();
    UpdatePreview();
    SetDirtyFlag();
}

void EffectView::EnableLayerButtons()
{
    // Remove and Clear need a layer; Add stays enabled.
    const bool any = LayerCount() > 0;
    mRemoveLayerButton->setEnabled(any);
    mClearLayersButton->setEnabled(any);
}

// ---------------------------------------------------------------------------
// Helpers

PreviewHost* EffectView::Preview() const
{
    return mMainWindow ? mMainWindow->MovieView() : nullptr;
}

void EffectView::UpdatePreview()
{
    // Only repaints the preview when the view is bound to a window.
    if (PreviewHost* preview = Preview())
        preview->Update(false);
}

void EffectView::SetDirtyFlag()
{
    // Only a bound view can mark the project.
    if (mMainWindow)
        mMainWindow->SetDirtyFlag(true);
}

bool EffectView::EditingRefused() const
{
    const std::shared_ptr<FxMovie> movie = mMovie.lock();
    const PreviewHost* preview = Preview();
    // Edits are refused while the movie renders or the preview animates; a missing movie or
    // preview refuses nothing by itself.
    return (movie && movie->IsRendering()) || (preview && preview->mAnimationInProgress);
}

} // namespace vy
