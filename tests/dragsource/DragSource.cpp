// A second program to drag text from, as a user drags a word out of another
// program's text field into the label editor: a text field holding the text
// given, the word given selected, above a strip that takes no drops, in a
// window that never takes the focus (so that the label editor stays open).
// Started by the tests with
//   vy_drag_source <text> <word> <x> <y>
// (the text and the word percent-encoded UTF-8, so that they may hold any
// character, NUL too) it shows its window at (x, y) and prints
// "ready <x> <y> <sx> <sy>" with
// the places on the screen of the middle of the selected word and of the
// strip. It prints "drag" when a drag from its field starts and, once it has
// ended, "ended <text>" with its text then (percent-encoded).
//
// Its field is a plain QTextEdit and starts its drags as Qt 6.4 does: after
// a drag whose first step left its viewport, its auto-scroll timer starts
// another about 100 ms later, and the next as soon as that one has ended (at
// the next click), while the pointer is outside the viewport. A line "stop"
// on its input gives up any drag that runs and ends its field's press; it
// prints "stopped". A line "clip" puts its field's text on the clipboard,
// as a copy in another program does; it prints "clipped".
// It runs on until it is ended: the program a text is dropped on reads it
// from the program it comes from after the drop.

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

class SourceField : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

    // Gives up the drag that runs, if any, and ends the press.
    void Stop()
    {
        mStopped = true;
        QDrag::cancel();
        EndPress();
        Say("stopped");
    }

protected:
    // A drag runs within the move that starts it (Qt's own moves of its
    // auto-scroll timer too), and a move of the text takes the word out
    // before it returns.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        mDrag = nullptr;
        QTextEdit::mouseMoveEvent(event);
        if (!qobject_cast<QDrag*>(mDrag.data()))
            return;
        mDrag = nullptr;
        Say("ended " + toPlainText().toUtf8().toPercentEncoding());
        // After a drag Qt started itself, its timer starts the next within
        // a few milliseconds (its timeout shrinks with the pointer's
        // distance from the viewport); it is started at once here, so that
        // it is always the next drag's data this program hands over once
        // the last has ended.
        if (!event->spontaneous() && !mStopped) {
            const QPoint pointer = QCursor::pos();
            QMouseEvent next(QEvent::MouseMove, viewport()->mapFromGlobal(pointer), pointer, Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            mouseMoveEvent(&next);
        }
    }
    // The drag is made a child of the viewport as it starts.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            mDrag = static_cast<QChildEvent*>(event)->child();
            Say("drag");
        }
        return QTextEdit::viewportEvent(event);
    }
    // Qt's timer starts itself again after each of its moves.
    void timerEvent(QTimerEvent* event) override
    {
        QTextEdit::timerEvent(event);
        if (mStopped)
            EndPress();
    }

private:
    void EndPress()
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QCursor::pos(), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QTextEdit::mouseReleaseEvent(&release);
    }

    QPointer<QObject> mDrag;
    bool mStopped = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: vy_drag_source <text> <word> <x> <y>\n");
        return 2;
    }
    const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(argv[1]));
    const QString word = QString::fromUtf8(QByteArray::fromPercentEncoding(argv[2]));
    const int start = int(text.indexOf(word));
    if (word.isEmpty() || start < 0) {
        std::fprintf(stderr, "vy_drag_source: the word is not in the text\n");
        return 2;
    }

    QWidget window(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus);
    window.setWindowTitle(QStringLiteral("Drag source"));
    auto* field = new SourceField(&window);
    field->setAcceptRichText(false);
    field->setPlainText(text);
    field->setGeometry(0, 0, 400, 80);
    auto* strip = new QLabel(QStringLiteral("No drops here"), &window);
    strip->setGeometry(0, 80, 400, 40);
    window.resize(400, 120);
    window.move(QString::fromUtf8(argv[3]).toInt(), QString::fromUtf8(argv[4]).toInt());
    QTextCursor selection = field->textCursor();
    selection.setPosition(start);
    selection.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
    field->setTextCursor(selection);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // Heard also while a drag runs its own event loop.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, field, [field, &input] {
        char line[64];
        const ssize_t size = read(STDIN_FILENO, line, sizeof line);
        if (size <= 0) {
            input.setEnabled(false);
        } else if (QByteArray(line, int(size)).startsWith("stop")) {
            field->Stop();
        } else if (QByteArray(line, int(size)).startsWith("clip")) {
            QGuiApplication::clipboard()->setText(field->toPlainText());
            Say("clipped");
        }
    });

    QTextCursor middle = selection;
    middle.setPosition(start + int(word.size()) / 2);
    const QPoint at = field->viewport()->mapToGlobal(field->cursorRect(middle).center());
    const QPoint stripAt = strip->mapToGlobal(strip->rect().center());
    Say(QStringLiteral("ready %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(stripAt.x()).arg(stripAt.y()).toUtf8());
    return app.exec();
}
