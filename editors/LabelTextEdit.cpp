#include "editors/LabelTextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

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
        if (c == QChar(13) || c == QChar(10) || c == QChar::ParagraphSeparator) {
            if (c == QChar(13) && i + 1 < text.size() && text.at(i + 1) == QChar(10))
                ++i;
            ++lines;
            longest = std::max(longest, lineLength);
            lineLength = 0;
        } else {
            // The field lays out the lines a line separator makes as one.
            if (c == QChar::LineSeparator)
                ++lines;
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

LabelTextEdit::LabelTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{ }

bool LabelTextEdit::MayInsert(const QString& text, bool pasted)
{
    const QTextCursor cursor = textCursor();
    QString whole = toPlainText();
    whole.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
    if (pasted && mInsertCheck && !mInsertCheck(whole))
        return false;
    const QString past = PastBounds(whole);
    if (past.isEmpty())
        return true;
    if (mBoundsRefusal)
        mBoundsRefusal(past);
    return false;
}

bool LabelTextEdit::InsertChecked(const QString& text)
{
    if (!MayInsert(text, false))
        return false;
    insertPlainText(text);
    return true;
}

void LabelTextEdit::insertFromMimeData(const QMimeData* source)
{
    // The field takes a paste or a drop as plain text, in place of the
    // selection (a drop has moved the cursor to where it lands).
    if (source && source->hasText() && !MayInsert(source->text(), true))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void LabelTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (TypesText(*event) && !MayInsert(event->text(), false)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LabelTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !MayInsert(event->commitString(), false)) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace vy
