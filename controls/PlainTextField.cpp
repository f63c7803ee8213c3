#include "controls/PlainTextField.h"

#include <QApplication>
#include <QDrag>
#include <QDragLeaveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace vy {

bool PlainTextField::OnSelection(QPoint place) const
{
    // Qt's test: the place's cursor position lies within the selection, its ends included.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return false;
    const int position = cursorForPosition(place).position();
    return position >= cursor.selectionStart() && position <= cursor.selectionEnd();
}

void PlainTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // Qt's text control takes a left press within the double-click
        // interval and the drag distance of the last double click as the
        // third click, which ends that window: a quick press after it is a
        // plain one, or, where the pointer stayed within the double-click
        // distance, a double click again, which opens the window anew.
        const bool thirdClick = !mThirdClickUntil.hasExpired()
            && (event->position() - mDoubleClickAt).toPoint().manhattanLength() < QApplication::startDragDistance();
        if (thirdClick)
            mThirdClickUntil = QDeadlineTimer();
        // Text an input method is composing is the input method's to click in.
        const bool composing = !textCursor().block().layout()->preeditAreaText().isEmpty();
        const bool plainOnSelection = event->modifiers() != Qt::ShiftModifier
            && (textInteractionFlags() & Qt::TextSelectableByMouse) && OnSelection(at);
        if (!thirdClick && !composing && plainOnSelection) {
            mOwnsPress = true;
            mPressAt = at;
            event->accept();
            return;
        }
        mOwnsPress = false;
        if (plainOnSelection) {
            // Qt's text control starts a drag from a plain press on the
            // selection: the press it gets finds none. Its third click
            // selects the cursor's paragraph all the same; were its own window
            // over (its coarse timer may end up to 5 % before the interval),
            // the press places the cursor as a click does.
            QTextCursor cursor = textCursor();
            cursor.clearSelection();
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void PlainTextField::mouseMoveEvent(QMouseEvent* event)
{
    if (mOwnsPress && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        if ((event->position().toPoint() - mPressAt).manhattanLength() > QApplication::startDragDistance())
            StartDrag();
        return;
    }
    // A press whose release went elsewhere (a window that took the pointer) has ended.
    mOwnsPress = false;
    QPlainTextEdit::mouseMoveEvent(event);
}

void PlainTextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press on the selection let go where it started puts the cursor
        // there, as Qt does.
        if (mOwnsPress)
            setTextCursor(cursorForPosition(event->position().toPoint()));
        mOwnsPress = false;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void PlainTextField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The double click selects a word; its press, even one on the
        // selection, drags nothing then.
        mDoubleClickAt = event->position();
        mThirdClickUntil.setRemainingTime(QApplication::doubleClickInterval());
        mOwnsPress = false;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void PlainTextField::StartDrag()
{
    // The drag ends the press: the release that ends it is the drag's.
    mOwnsPress = false;
    const QString dragged = textCursor().selectedText();
    // Qt's drags of a field's text come from its viewport: a drop in the
    // field knows its own text by that.
    const QPointer<QDrag> drag = new QDrag(viewport());
    drag->setMimeData(createMimeDataFromSelection());
    const Qt::DropAction action = isReadOnly() ? drag->exec(Qt::CopyAction, Qt::CopyAction)
                                               : drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // However the drag ended, what it showed over the field (the place of a
    // drop, the scrolling at the field's edges) ends with it: the field does
    // not count on the platform for the leave that ends them. Qt 6.4 under
    // X11 sends one (or the drop) first at every end we tried (a drop in
    // the field, a release over it or over another window, Escape over
    // either), and this one then changes nothing.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
    // Moved to another target, the text leaves the field; a drop in the
    // field has moved it already.
    const bool movedOut = action == Qt::MoveAction && drag && drag->target() != viewport();
    QTextCursor cursor = textCursor();
    if (movedOut && !isReadOnly() && cursor.selectedText() == dragged) {
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
}

} // namespace vy
