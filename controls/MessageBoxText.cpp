#include "controls/MessageBoxText.h"

#include "controls/FocusReturn.h"
#include "controls/UnbrokenCopy.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextBoundaryFinder>

namespace vy::MessageBoxText {

QString Breakable(const QString& text)
{
    constexpr QChar kBreak(0x200B);
    QString result;
    result.reserve(text.size() + text.size() / kLongestUnbroken);
    // Counted from where a line may break, as the label breaks its lines: a
    // no-break space joins two words into one, which a space does not.
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype mayBreak = lines.toNextBoundary();
    int unbroken = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == mayBreak) {
            unbroken = 0;
            mayBreak = lines.toNextBoundary();
        }
        // Spaces where a line breaks hang past its end and take no room; a
        // line may break after a place to break already there.
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != kBreak) {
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

void ShowAsGiven(QMessageBox& box)
{
    auto* copy = box.findChild<UnbrokenCopy*>(QString(), Qt::FindDirectChildrenOnly);
    if (!copy)
        copy = new UnbrokenCopy(&box);
    const QString text = box.text();
    const QString informative = box.informativeText();
    // Before the text is set: the box wraps its text by the format.
    box.setTextFormat(Qt::PlainText);
    box.setText(Breakable(text));
    box.setInformativeText(Breakable(informative));
    // QMessageBox's own labels, named so since Qt 4; the informative one
    // takes no format from the box.
    auto* informativeLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (informativeLabel)
        informativeLabel->setTextFormat(Qt::PlainText);
    copy->Watch(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), text);
    copy->Watch(informativeLabel, informative);
    FocusReturn::Follow(box);
}

} // namespace vy::MessageBoxText
