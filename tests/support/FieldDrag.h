#pragma once

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace vy::test {

// Drags the field's selection with the mouse, from its middle, and lets it go
// at `to` (a point of the field's viewport), as a user does: Qt runs the drag
// with the field as its source and the move action. It runs only where the
// platform runs drags (an X server; offscreen ends a drag at once).
inline void DragSelection(QPlainTextEdit* field, QPoint to)
{
    QWidget* viewport = field->viewport();
    // The pointer of the window system is where the drag is let go: a drag
    // let go where it is refused ends as one that leaves the field, and only
    // the pointer tells the two apart.
    QCursor::setPos(viewport->mapToGlobal(to));
    QTextCursor middle = field->textCursor();
    middle.setPosition((middle.selectionStart() + middle.selectionEnd()) / 2);
    const QPoint from = field->cursorRect(middle).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // The drag runs an event loop of its own from the move that starts it:
    // the rest of the gesture is sent from there.
    QTimer::singleShot(0, viewport, [viewport, to] {
        QTest::mouseMove(viewport, to + QPoint(0, 1));
        QTest::mouseMove(viewport, to);
        QTimer::singleShot(
            0, viewport, [viewport, to] { QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to); });
    });
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 10, 0));
}

// Drops the data on the widget at a place, as another program's drag does:
// it enters there, moves once and is let go. Events only, so that it runs
// also where the platform runs no drags. Whether the drop was taken.
inline bool DropFromElsewhere(QWidget* target, QPoint at, const QMimeData& mime)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent over(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &over);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The same on a text field, at a place of its viewport.
inline bool DropFromElsewhere(QPlainTextEdit* field, QPoint at, const QMimeData& mime)
{
    return DropFromElsewhere(field->viewport(), at, mime);
}

// Drops the text on the middle of a one-line field, as another program's
// drag does; whether the field took it.
inline bool DropFromElsewhere(QLineEdit* field, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    return DropFromElsewhere(field, field->rect().center(), mime);
}

} // namespace vy::test
