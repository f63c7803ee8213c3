#include "editors/LabelTextEdit.h"

#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>

namespace vy {

namespace {

// Whether the field's own handling of the key types its text: what Qt's text
// controls take as input (not Ctrl or Ctrl+Shift; a printable, format or
// private-use character, a surrogate pair, or a tab).
bool TypesText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
        || (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || c == QChar(9);
}

} // namespace

QString LabelTextEdit::PastBounds(const QString& text)
{
    qsizetype lines = 1;
    qsizetype lineLength = 0;
    qsizetype longest = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar(13) || c == QChar(10) || c == QChar::ParagraphSeparator || c == QChar::LineSeparator
            || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            if (c == QChar(13) && i + 1 < text.size() && text.at(i + 1) == QChar(10))
                ++i;
            ++lines;
            longest = std::max(longest, lineLength);
            lineLength = 0;
        } else {
            ++lineLength;
        }
    }
    longest = std::max(longest, lineLength);
    if (longest > kLongestLine)
        return QStringLiteral("more than %1 characters in a line").arg(kLongestLine);
    if (lines > kMostLines)
        return QStringLiteral("more than %1 lines").arg(kMostLines);
    if (text.size() > kMostCharacters)
        return QStringLiteral("more than %1 characters").arg(kMostCharacters);
    return QString();
}

QString LabelTextEdit::AsParagraphs(QString text)
{
    text.replace(QChar::LineSeparator, QChar(10));
    return text;
}

QString LabelTextEdit::TextOf(const QMimeData& source)
{
    const QStringList formats = source.formats();
    if (formats.isEmpty() || formats.first() != QLatin1String("text/markdown"))
        return AsParagraphs(source.text());
    const QString markdown = QString::fromUtf8(source.data(QStringLiteral("text/markdown")));
    // Reading Markdown takes about 50 ms a megabyte, and what it shows is
    // hardly ever much shorter than its source: a source far longer than the
    // field takes is measured as the plain text offered with it (or as
    // itself), so that its refusal comes at once.
    if (markdown.size() > kLongestMarkdown)
        return AsParagraphs(source.hasText() ? source.text() : markdown);
    return AsParagraphs(QTextDocumentFragment::fromMarkdown(markdown).toPlainText());
}

LabelTextEdit::LabelTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{ }

bool LabelTextEdit::MayHold(const QString& whole, bool pasted)
{
    if (pasted && mInsertCheck && !mInsertCheck(whole))
        return false;
    const QString past = PastBounds(whole);
    if (past.isEmpty())
        return true;
    if (mBoundsRefusal)
        mBoundsRefusal(past);
    return false;
}

bool LabelTextEdit::MayInsert(const QString& text, bool pasted)
{
    const QTextCursor cursor = textCursor();
    QString whole = toPlainText();
    whole.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
    return MayHold(whole, pasted);
}

bool LabelTextEdit::InsertChecked(const QString& text)
{
    const QString taken = AsParagraphs(text);
    if (!MayInsert(taken, false))
        return false;
    insertPlainText(taken);
    return true;
}

void LabelTextEdit::insertFromMimeData(const QMimeData* source)
{
    // The field puts the text in itself, so that what was measured is what
    // it holds: in place of the selection (a drop has moved the cursor to
    // where it lands, and a move within the field has taken the dragged text
    // out).
    if (!source || isReadOnly())
        return;
    const QString text = TextOf(*source);
    if (text.isEmpty() || !MayInsert(text, true))
        return;
    insertPlainText(text);
    ensureCursorVisible();
}

void LabelTextEdit::dropEvent(QDropEvent* event)
{
    // A drop is measured with all it does before Qt does any of it: a move
    // within the field takes the dragged text out before it puts the text
    // where it lands, and a drop left out afterwards would still count as a
    // change of the text.
    if (!isReadOnly() && event->mimeData()) {
        const QString text = TextOf(*event->mimeData());
        QString whole = toPlainText();
        // Where it lands; drop positions are whole pixels.
        int at = cursorForPosition(event->position().toPoint()).position();
        // Qt takes it as a move when the field's own drag ends in it with the
        // move action; a place inside the dragged text closes up to its start.
        if (event->dropAction() == Qt::MoveAction && event->source() == viewport()) {
            const QTextCursor dragged = textCursor();
            const int start = dragged.selectionStart();
            const int end = dragged.selectionEnd();
            whole.remove(start, end - start);
            at = at > end ? at - (end - start) : std::min(at, start);
        }
        whole.insert(at, text);
        if (text.isEmpty() || !MayHold(whole, true)) {
            // Ends the drag over the field as leaving it does.
            QDragLeaveEvent leave;
            QPlainTextEdit::dragLeaveEvent(&leave);
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return;
        }
    }
    QPlainTextEdit::dropEvent(event);
}

void LabelTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (TypesText(*event)) {
        const QString text = AsParagraphs(event->text());
        if (!MayInsert(text, false)) {
            event->accept();
            return;
        }
        if (text != event->text()) {
            insertPlainText(text);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LabelTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = AsParagraphs(event->commitString());
    if (!commit.isEmpty() && !MayInsert(commit, false)) {
        event->accept();
        return;
    }
    if (commit != event->commitString()) {
        QInputMethodEvent taken(event->preeditString(), event->attributes());
        taken.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&taken);
        event->setAccepted(taken.isAccepted());
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace vy
