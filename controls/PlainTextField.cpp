#include "controls/PlainTextField.h"

#include <QChildEvent>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <utility>

namespace vy {

void PlainTextField::mouseMoveEvent(QMouseEvent* event)
{
    // A drag runs within the move that starts it, and has ended when it returns.
    const bool moving = std::exchange(mMoving, true);
    mMadeInMove = nullptr;
    QPlainTextEdit::mouseMoveEvent(event);
    mMoving = moving;
    if (!qobject_cast<QDrag*>(mMadeInMove.data()))
        return;
    mMadeInMove = nullptr;
    mDragEnded = true;
    EndPress();
}

void PlainTextField::timerEvent(QTimerEvent* event)
{
    // The auto-scroll timer sends its moves from here and starts itself again
    // once they return: a press that ended in one ends once more after it.
    mDragEnded = false;
    QPlainTextEdit::timerEvent(event);
    if (std::exchange(mDragEnded, false))
        EndPress();
}

bool PlainTextField::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && mMoving)
        mMadeInMove = static_cast<QChildEvent*>(event)->child();
    return QPlainTextEdit::viewportEvent(event);
}

void PlainTextField::EndPress()
{
    // The release ends the press and its auto-scroll; it would also put the
    // cursor where the pointer is, so the cursor and the view are kept.
    const QTextCursor kept = textCursor();
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    const QPointF pointer = QCursor::pos();
    QMouseEvent release(QEvent::MouseButtonRelease, viewport()->mapFromGlobal(pointer), pointer, Qt::LeftButton,
        Qt::NoButton, QGuiApplication::keyboardModifiers());
    QPlainTextEdit::mouseReleaseEvent(&release);
    if (textCursor() != kept)
        setTextCursor(kept);
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
}

} // namespace vy
