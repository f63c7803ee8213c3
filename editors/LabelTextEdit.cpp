#include "editors/LabelTextEdit.h"

#include <QMimeData>
#include <QTextCursor>

namespace vy {

LabelTextEdit::LabelTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{ }

void LabelTextEdit::insertFromMimeData(const QMimeData* source)
{
    // The field takes a paste or a drop as plain text, in place of the
    // selection (a drop has moved the cursor to where it lands).
    if (mInsertCheck && source && source->hasText()) {
        const QTextCursor cursor = textCursor();
        QString whole = toPlainText();
        whole.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), source->text());
        if (!mInsertCheck(whole))
            return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace vy
