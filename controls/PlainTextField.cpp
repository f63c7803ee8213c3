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
        const bool thirdClick = mSinceDoubleClick.isValid()
            && mSinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
            && (at - mDoubleClickAt).manhattanLength() < QApplication::startDragDistance();
        // Text an input method is composing is the input method's to click in.
        const bool composing = !textCursor().block().layout()->preeditAreaText().isEmpty();
        if (!thirdClick && !composing && event->modifiers() != Qt::ShiftModifier
            && (textInteractionFlags() & Qt::TextSelectableByMouse) && OnSelection(at)) {
            mOwnsPress = true;
            mPressAt = at;
            event->accept();
            return;
        }
        mOwnsPress = false;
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
        mDoubleClickAt = event->position().toPoint();
        mSinceDoubleClick.start();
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
    // drop, the scrolling at the field's edges) ends with it.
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
