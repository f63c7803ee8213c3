#pragma once

#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointF>

namespace vy {

// A plain text field that owns the drag of its selection, so that a drag
// from it ends when its button is let go, whatever the pace of its start.
// A left press on the selection is the field's, not Qt's text control's:
// once the pointer has moved the start-drag distance the field starts a
// drag of createMimeDataFromSelection() (moved out of an editable field,
// copied out of a read-only one) and, after a move to another target, takes
// the text out, as Qt does; let go without such a move, it puts the cursor
// where it is let go. Every other press (off the selection, another button,
// with Shift, the third click of a triple click, one beside text an input
// method composes) is Qt's; one of them that lies on the selection reaches
// the text control with the selection collapsed to the cursor, since the
// control starts a drag from any plain press on the selection.
//
// Qt 6.4's text control starts a drag from any move of a press on the
// selection, also from the moves its auto-scroll timer sends while the
// pointer is outside the viewport, and that timer runs on inside a drag's
// own event loop and after it: a drag whose first steps left the viewport
// was followed by further drags that held the pointer after the release.
// A press the field owns never reaches that timer.
class PlainTextField : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Whether a left press at the place (in the viewport) lies on the
    // selection, as Qt's text control would take it to start a drag there.
    bool OnSelection(QPoint place) const;
    void StartDrag();

    // The field, not Qt's text control, holds the left press: a drag ends
    // it without a release.
    bool mOwnsPress = false;
    QPoint mPressAt;
    // Where the last double click was, and until when a press close to it
    // is the third click, which selects the paragraph: as Qt's text control
    // decides, once per double click.
    QPointF mDoubleClickAt;
    QDeadlineTimer mThirdClickUntil;
};

} // namespace vy
