/*
 * Combines a slider, a number field, a tick strip and a caption strip into one control whose value
 * lives in the slider. Slider moves are reported at once and copied into the field after a short
 * pause. Typing is applied after a longer pause, or when editing finishes, then clamped and
 * reported. mIndirectChange is raised around programmatic changes so the change handlers ignore
 * them. The owner's range and start value are taken once, at the first show or SetValue, and both
 * strips are painted through an event filter.
 */
#include "controls/AdvancedSlider.h"

#include "controls/FieldDropGuard.h"
#include "platform/NumberText.h"
#include "platform/RealToInt.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace vy {

namespace {
constexpr int kDesignedWidth = 138;
constexpr int kDesignedHeight = 50;
// These are the pauses before the field follows the slider and before typed text is applied;
// restarting a single-shot timer pushes its action back.
constexpr int kSliderTimerMs = 100;
constexpr int kEditTimerMs = 500;
constexpr int kTickTextPointSize = 9;
} // namespace

AdvancedSlider::AdvancedSlider(QWidget* parent)
    : QWidget(parent)
    , mSliderPart(new QSlider(Qt::Horizontal, this))
    , mEditPart(new QLineEdit(this))
    , mTickPart(new QWidget(this))
    , mTickTextPart(new QWidget(this))
    , mSliderChangedTimer(new QTimer(this))
    , mEditChangedTimer(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);

    mSliderPart->setRange(0, 100);
    mSliderPart->setValue(50);
    mSliderPart->setSingleStep(1);
    mSliderPart->setPageStep(20);
    mSliderPart->setTracking(true);
    mSliderPart->setTickPosition(QSlider::NoTicks);

    QFont fieldFont = mEditPart->font();
    fieldFont.setPointSize(kTickTextPointSize);
    mEditPart->setFont(fieldFont);
    mEditPart->setTextMargins(0, 0, 0, 0);

    QFont captionFont = mTickTextPart->font();
    captionFont.setPointSize(kTickTextPointSize);
    mTickTextPart->setFont(captionFont);
    mTickPart->setFocusPolicy(Qt::NoFocus);
    mTickTextPart->setFocusPolicy(Qt::NoFocus);
    mTickPart->installEventFilter(this);
    mTickTextPart->installEventFilter(this);

    setTabOrder(mSliderPart, mEditPart);
    // A number dropped on the field is taken only as a value of the slider's
    // range, not clamped or read in part as typed text is.
    FieldDropGuard::SetNumberCheck(mEditPart, [this](const QString& text) {
        return FieldDropGuard::IsNumberIn(text, false, mSliderPart->minimum(), mSliderPart->maximum());
    });

    mSliderChangedTimer->setSingleShot(true);
    mSliderChangedTimer->setInterval(kSliderTimerMs);
    mEditChangedTimer->setSingleShot(true);
    mEditChangedTimer->setInterval(kEditTimerMs);

    connect(mSliderPart, &QSlider::valueChanged, this, &AdvancedSlider::SliderPart_ValueChanged);
    connect(mEditPart, &QLineEdit::textChanged, this, &AdvancedSlider::EditPart_TextChange);
    connect(mEditPart, &QLineEdit::editingFinished, this, &AdvancedSlider::EditPart_EditingFinished);
    connect(mSliderChangedTimer, &QTimer::timeout, this, &AdvancedSlider::SliderChangedTimer_Action);
    connect(mEditChangedTimer, &QTimer::timeout, this, &AdvancedSlider::EditChangedTimer_Action);

    resize(kDesignedWidth, kDesignedHeight);
    LayOutParts();
    // The number field gets its first text from this timer.
    mSliderChangedTimer->start();
}

void AdvancedSlider::Event_Open()
{
    if (mOpened)
        return;
    mOpened = true;
    // Taking the owner's settings is not a user change: nothing is reported,
    // so an owner never writes the control's start value into its model.
    mIndirectChange = true;
    // A range of 0 to 0 means the owner set none, so the slider keeps its 0 to 100 range and its
    // value of 50.
    if (mMinimum != 0 || mMaximum != 0) {
        mSliderPart->setMinimum(mMinimum);
        mSliderPart->setMaximum(mMaximum);
        mSliderPart->setValue(mInitialValue);
    }
    mIndirectChange = false;
    // Unset end captions are made from the range ends with FormatHash.
    if (mMinimumText.isEmpty())
        mMinimumText = FormatHash(mSliderPart->minimum());
    if (mMaximumText.isEmpty())
        mMaximumText = FormatHash(mSliderPart->maximum());
    mTickTextPart->update();
}

int AdvancedSlider::Value() const
{
    return mSliderPart->value();
}

void AdvancedSlider::SetValue(int value)
{
    // Opening first means a value set before the first show is clamped to the owner's range and is
    // not later replaced by the start value.
    Event_Open();
    // Stopping the edit timer drops pending typed text, which would otherwise overwrite this
    // value.
    mEditChangedTimer->stop();
    mIndirectChange = true;
    // With a range of 0 to 100, 150 becomes 100 and -5 becomes 0; the field and the slider then
    // show the same value.
    if (value > mSliderPart->maximum())
        value = mSliderPart->maximum();
    if (value < mSliderPart->minimum())
        value = mSliderPart->minimum();
    mEditPart->setText(FormatHash(value));
    mSliderPart->setValue(value);
    // The slider's change handler is skipped here, so the caption is redrawn here instead, at
    // once.
    mTickTextPart->repaint();
    mIndirectChange = false;
}

void AdvancedSlider::SliderPart_ValueChanged()
{
    if (mIndirectChange)
        return;
    // Each move restarts the timer, so the field is rewritten only once the slider has rested for
    // 100 ms.
    mSliderChangedTimer->start();
    mTickTextPart->update();
    emit ValueChanged();
}

void AdvancedSlider::SliderChangedTimer_Action()
{
    // Raised so that writing the field does not start the edit timer and feed the value back.
    mIndirectChange = true;
    mEditPart->setText(QString::number(mSliderPart->value()));
    mIndirectChange = false;
}

void AdvancedSlider::EditPart_TextChange()
{
    if (mIndirectChange)
        return;
    mEditChangedTimer->start();
}

void AdvancedSlider::EditPart_EditingFinished()
{
    // Leaving the field (a click on OK, on another control) or Return applies
    // the typed text at once, so it is not lost to what happens next.
    if (mEditChangedTimer->isActive()) {
        mEditChangedTimer->stop();
        EditChangedTimer_Action();
    }
}

void AdvancedSlider::EditChangedTimer_Action()
{
    // The text is read as a real, rounded by RealToInt and clamped by SetValue; ValueChanged
    // follows even if the value is unchanged.
    SetValue(RealToInt(Val(mEditPart->text())));
    emit ValueChanged();
}

QList<int> AdvancedSlider::TickPositions(int width, int tickCount)
{
    // The ends are always the first and last pixels, and the inner ticks are spaced width / (count
    // - 1) apart and rounded: width 80 with 5 ticks gives 0, 20, 40, 60, 79. Fewer than 3 ticks
    // leaves only the ends.
    QList<int> xs { 0, width - 1 };
    for (int i = 1; i <= tickCount - 2; ++i)
        xs.insert(i, RealToInt(double(width) / double(tickCount - 1) * i));
    return xs;
}

void AdvancedSlider::TickPart_Paint()
{
    QPainter g(mTickPart);
    g.setPen(QColor(0x80, 0x80, 0x80));
    const int w = mTickPart->width();
    const QList<int> xs = TickPositions(w, mTickCount);
    for (int i = 0; i < xs.size(); ++i) {
        const bool end = i == 0 || i == xs.size() - 1;
        g.drawLine(xs[i], 0, xs[i], end ? 10 : 5);
    }
}

AdvancedSlider::TickTextLayout AdvancedSlider::LayoutTickText(const QFontMetrics& metrics) const
{
    TickTextLayout out;
    const int v = mSliderPart->value();
    const int minimum = mSliderPart->minimum();
    const int maximum = mSliderPart->maximum();
    // At an end, the caption is that end's text; elsewhere it is the plain number.
    if (v == maximum)
        out.caption = mMaximumText;
    else if (v == minimum)
        out.caption = mMinimumText;
    else
        out.caption = QString::number(v);
    out.captionWidth = metrics.horizontalAdvance(out.caption);

    const double tickLeft = mTickPart->x();
    const double tickWidth = mTickPart->width();
    const double stripLeft = mTickTextPart->x();
    // An empty range has no thumb travel; keep the caption at the left end.
    const double scale = maximum > minimum ? tickWidth / (double(maximum) - double(minimum)) : 0.0;
    const double cw = out.captionWidth;
    // Centres the caption at the value's place along the tick strip, in the caption strip's
    // coordinates, and never lets it start left of 0.
    out.captionX = RealToInt(std::max(0.0, tickLeft + (double(v) - mMinimum) * scale - cw / 2.0 - stripLeft));

    const int minW = metrics.horizontalAdvance(mMinimumText);
    const int maxW = metrics.horizontalAdvance(mMaximumText);
    out.minimumX = RealToInt(std::max(0.0, tickLeft - minW / 2.0 - stripLeft));
    out.maximumX = RealToInt(tickLeft + tickWidth - maxW / 2.0 - stripLeft);
    // An end label shows only with more than 2 pixels clear of the caption, so the end labels and
    // the moving number do not overlap.
    out.showMinimum = out.minimumX + minW + 2 < out.captionX;
    out.showMaximum = out.captionX + out.captionWidth + 2 < out.maximumX;
    return out;
}

void AdvancedSlider::DrawTickText(QPainter& g) const
{
    // The strip's background is already erased by the widget system.
    const TickTextLayout layout = LayoutTickText(QFontMetrics(mTickTextPart->font()));
    g.setFont(mTickTextPart->font());
    const int baseline = mTickTextPart->height();
    g.drawText(layout.captionX, baseline, layout.caption);
    if (layout.showMinimum)
        g.drawText(layout.minimumX, baseline, mMinimumText);
    if (layout.showMaximum)
        g.drawText(layout.maximumX, baseline, mMaximumText);
}

void AdvancedSlider::TickTextPart_Paint()
{
    QPainter g(mTickTextPart);
    DrawTickText(g);
}

bool AdvancedSlider::eventFilter(QObject* watched, QEvent* event)
{
    // The two strips are plain widgets: their painting is done here, and the paint event is
    // consumed.
    if (event->type() == QEvent::Paint) {
        if (watched == mTickPart) {
            TickPart_Paint();
            return true;
        }
        if (watched == mTickTextPart) {
            TickTextPart_Paint();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AdvancedSlider::showEvent(QShowEvent* event)
{
    Event_Open();
    QWidget::showEvent(event);
}

void AdvancedSlider::resizeEvent(QResizeEvent* event)
{
    LayOutParts();
    QWidget::resizeEvent(event);
}

void AdvancedSlider::LayOutParts()
{
    // Parts keep their distances to the sides: the slider, ticks and caption
    // stretch, the number field moves with the right edge.
    const int w = width();
    // At the designed width of 138 pixels, the slider spans 3 to 103, the field 106 to 136 and the
    // ticks 11 to 96.
    mSliderPart->setGeometry(3, 5, w - 38, 16);
    mEditPart->setGeometry(w - 32, 4, 30, 15);
    mTickPart->setGeometry(11, 27, w - 53, 7);
    mTickTextPart->setGeometry(1, 35, w - 18, 12);
}

} // namespace vy
