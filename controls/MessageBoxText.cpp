#include "controls/MessageBoxText.h"

#include <QMessageBox>

namespace vy::MessageBoxText {

QString Breakable(const QString& text)
{
    constexpr QChar kBreak(0x200B);
    QString result;
    result.reserve(text.size() + text.size() / kLongestUnbroken);
    int unbroken = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == kBreak) {
            unbroken = 0;
        } else {
            // Never between the halves of a character or before its marks.
            if (unbroken >= kLongestUnbroken && !c.isLowSurrogate() && !c.isMark()) {
                result += kBreak;
                unbroken = 0;
            }
            ++unbroken;
        }
        result += c;
    }
    return result;
}

void KeepOnScreen(QMessageBox& box)
{
    box.setText(Breakable(box.text()));
    box.setInformativeText(Breakable(box.informativeText()));
}

} // namespace vy::MessageBoxText
