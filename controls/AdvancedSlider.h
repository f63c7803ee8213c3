#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QFontMetrics;
class QLineEdit;
class QPainter;
class QSlider;
class QTimer;

namespace vy {

// A horizontal slider with a small number field at its right, a row of tick
// marks under it and a caption strip that shows the value under the thumb and
// the texts of the two ends. A slider movement reports at once; typed text
// reports 500 ms after the last keystroke (or when the field is left), once it
// has been applied.
class AdvancedSlider : public QWidget
{
    Q_OBJECT

public:
    explicit AdvancedSlider(QWidget* parent = nullptr);

    // Per-instance settings, written by the owner before the control opens.
    // The range is taken once, when the control opens; the tick count and the
    // end texts are read at every paint.
    int mTickCount = 0;
    int mMinimum = 0;
    int mMaximum = 0;
    QString mMaximumText;
    QString mMinimumText;
    int mInitialValue = 0;

    // Takes the settings into the slider part. Runs by itself when the control
    // is first shown or first given a value; an owner may call it earlier.
    void Event_Open();

    // The slider part's value; typed text counts only once it has been applied.
    int Value() const;
    // Shows a value held within the range, in the slider, the field and the
    // caption, without raising ValueChanged. Typed text still waiting to be
    // applied is dropped: it belonged to what the owner showed before.
    void SetValue(int value);

    QSlider* SliderPart() const { return mSliderPart; }
    QLineEdit* EditPart() const { return mEditPart; }
    QWidget* TickPart() const { return mTickPart; }
    QWidget* TickTextPart() const { return mTickTextPart; }
    QTimer* SliderChangedTimer() const { return mSliderChangedTimer; }
    QTimer* EditChangedTimer() const { return mEditChangedTimer; }

    // Where the caption strip's texts go, in strip pixels, for the given font.
    struct TickTextLayout
    {
        QString caption;
        int captionX = 0;
        int captionWidth = 0;
        bool showMinimum = false;
        int minimumX = 0;
        bool showMaximum = false;
        int maximumX = 0;
    };
    TickTextLayout LayoutTickText(const QFontMetrics& metrics) const;
    void DrawTickText(QPainter& g) const;

    // x of every tick in a row of the given width, end ticks included.
    static QList<int> TickPositions(int width, int tickCount);

signals:
    void ValueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutParts();
    void SliderPart_ValueChanged();
    void EditPart_TextChange();
    void EditPart_EditingFinished();
    void TickPart_Paint();
    void TickTextPart_Paint();
    void SliderChangedTimer_Action();
    void EditChangedTimer_Action();

    QSlider* mSliderPart;
    QLineEdit* mEditPart;
    QWidget* mTickPart;
    QWidget* mTickTextPart;
    QTimer* mSliderChangedTimer;
    QTimer* mEditChangedTimer;
    // True while the control itself writes into the slider or the field, so
    // the change notifications of those writes are not taken for the user's.
    bool mIndirectChange = false;
    bool mOpened = false;
};

} // namespace vy
