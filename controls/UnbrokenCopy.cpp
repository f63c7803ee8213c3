#include "controls/UnbrokenCopy.h"

#include "controls/MessageBoxText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace vy {

namespace {
// What a label showing the text as plain text copies between two positions,
// made as Qt makes it.
QString CopiedPart(const QString& text, int from, int to)
{
    QTextDocument document;
    document.setPlainText(text);
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return QTextDocumentFragment(cursor).toPlainText();
}

// The position in the given text of a position in its breakable form. A
// place to break never comes before a mark the text had itself, so the two
// are matched character by character.
int GivenPosition(const QString& shown, const QString& given, int position)
{
    int at = 0;
    for (int i = 0; i < position && i < shown.size(); ++i)
        if (at < given.size() && shown.at(i) == given.at(at))
            ++at;
    return at;
}
} // namespace

UnbrokenCopy::UnbrokenCopy(QObject* parent)
    : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &UnbrokenCopy::ClipboardChanged);
}

void UnbrokenCopy::Watch(QLabel* label, const QString& given)
{
    if (!label)
        return;
    for (Watched& watched : mWatched)
        if (watched.mLabel == label) {
            // Made breakable again, it keeps the text first given.
            if (MessageBoxText::Breakable(watched.mGiven) != MessageBoxText::Breakable(given))
                watched.mGiven = given;
            return;
        }
    mWatched.append({ label, given });
}

void UnbrokenCopy::ClipboardChanged(QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const Watched& watched : std::as_const(mWatched)) {
        QLabel* label = watched.mLabel;
        if (!label || !label->hasSelectedText())
            continue;
        const QString shown = label->text();
        if (shown != MessageBoxText::Breakable(watched.mGiven))
            continue;
        const int from = label->selectionStart();
        const int to = from + int(label->selectedText().size());
        // Only what this label's selection put there, read as plain text.
        const QString copied = clipboard->text(mode);
        if (copied != CopiedPart(shown, from, to))
            continue;
        const QString unbroken = CopiedPart(
            watched.mGiven, GivenPosition(shown, watched.mGiven, from), GivenPosition(shown, watched.mGiven, to));
        // Setting it tells this again; the text then stays as it is.
        if (unbroken != copied)
            clipboard->setText(unbroken, mode);
        return;
    }
}

} // namespace vy
