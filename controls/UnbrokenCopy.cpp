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
// made as Qt makes it: its plain text turns a no-break space into a space
// and the ends of lines and paragraphs into line feeds.
QString CopiedPart(const QString& text, int from, int to)
{
    QTextDocument document;
    document.setPlainText(text);
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return QTextDocumentFragment(cursor).toPlainText();
}

// The index in a text of a position in the document the text was set to as
// plain text: there a CR LF pair is one position, every other UTF-16 unit one.
qsizetype TextIndex(const QString& text, int position)
{
    qsizetype at = 0;
    for (int i = 0; i < position && at < text.size(); ++i) {
        const bool pair
            = text.at(at) == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n');
        at += pair ? 2 : 1;
    }
    return at;
}

// The index in the given text of an index in its breakable form. A place to
// break never comes before a mark the text had itself, so the two are
// matched character by character.
qsizetype GivenIndex(const QString& shown, const QString& given, qsizetype index)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < index && i < shown.size(); ++i)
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
        // The same part of the text, character for character.
        const qsizetype start = GivenIndex(shown, watched.mGiven, TextIndex(shown, from));
        const qsizetype end = GivenIndex(shown, watched.mGiven, TextIndex(shown, to));
        const QString unbroken = watched.mGiven.mid(start, end - start);
        // Setting it tells this again; the text then stays as it is.
        if (unbroken != copied)
            clipboard->setText(unbroken, mode);
        return;
    }
}

} // namespace vy
