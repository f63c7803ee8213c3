// A second program to drag text from, as a user drags a word out of another
// program's text field into the label editor: a text field holding the text
// given, the word given selected, in a window that never takes the focus (so
// that the label editor stays open). Started by the tests with
//   vy_drag_source <text> <word> <x> <y>
// it shows its window at (x, y), prints "ready <x> <y>" with the place on
// the screen of the middle of the selected word, and once a drag from it
// has ended prints "ended <text>" with its text then (percent-encoded). It
// runs on until it is ended: the program a text is dropped on reads it from
// the program it comes from after the drop.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

namespace {

class SourceField : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag runs within the move that starts it, and a move of the
        // text takes the word out before it returns.
        const bool held = event->buttons() & Qt::LeftButton;
        QTextEdit::mouseMoveEvent(event);
        if (held && !(QGuiApplication::mouseButtons() & Qt::LeftButton) && !mEnded) {
            mEnded = true;
            std::printf("ended %s\n", toPlainText().toUtf8().toPercentEncoding().constData());
            std::fflush(stdout);
        }
    }

private:
    bool mEnded = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: vy_drag_source <text> <word> <x> <y>\n");
        return 2;
    }
    const QString text = QString::fromUtf8(argv[1]);
    const QString word = QString::fromUtf8(argv[2]);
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
    window.resize(400, 80);
    window.move(QString::fromUtf8(argv[3]).toInt(), QString::fromUtf8(argv[4]).toInt());
    QTextCursor selection = field->textCursor();
    selection.setPosition(start);
    selection.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
    field->setTextCursor(selection);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    QTextCursor middle = selection;
    middle.setPosition(start + int(word.size()) / 2);
    const QPoint at = field->viewport()->mapToGlobal(field->cursorRect(middle).center());
    std::printf("ready %d %d\n", at.x(), at.y());
    std::fflush(stdout);
    return app.exec();
}
