#include "controls/MessageBoxText.h"

#include "tests/support/DialogAnswer.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QScreen>

using namespace vy;

namespace {
const QChar kBreak(0x200B);
} // namespace

// Only words longer than the longest unbroken run get places to break, never
// inside a character or before its marks, and the text reads the same.
TEST(MessageBoxText, OnlyLongWordsGetPlacesToBreak)
{
    const QString name255(255, QLatin1Char('x'));
    const QString ship = QString::fromUtf8("\U0001F6A2").repeated(40); // 80 UTF-16 units
    const QString marked = (QStringLiteral("e") + QChar(0x0301)).repeated(40);
    const struct
    {
        const char* what;
        QString text;
        int breaks;
    } cases[] = {
        { "a sentence", QStringLiteral("\"Alps.vyop\" already exists. Do you want to replace it?"), 0 },
        { "a path of ordinary length", QStringLiteral("/home/anna/Videos/Trips 2026/Letterbox.vyop is open."), 0 },
        { "a word of the longest unbroken run", QString(MessageBoxText::kLongestUnbroken, QLatin1Char('x')), 0 },
        { "one longer", QString(MessageBoxText::kLongestUnbroken + 1, QLatin1Char('x')), 1 },
        { "a name of 255 characters in a sentence", "\u201C" + name255 + "\u201D is refused.", 4 },
        { "lines of long words", name255 + "\n" + name255, 8 },
        { "characters beyond 16 bits", ship, 1 },
        { "letters with marks", marked, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString breakable = MessageBoxText::Breakable(c.text);
        EXPECT_EQ(breakable.count(kBreak), c.breaks);
        EXPECT_EQ(QString(breakable).remove(kBreak), c.text);
        EXPECT_EQ(MessageBoxText::Breakable(breakable), breakable);
        for (qsizetype at = breakable.indexOf(kBreak); at >= 0; at = breakable.indexOf(kBreak, at + 1))
            if (at + 1 < breakable.size()) {
                EXPECT_FALSE(breakable.at(at + 1).isLowSurrogate());
                EXPECT_FALSE(breakable.at(at + 1).isMark());
            }
    }
}

// A message naming a file of the longest name, in its text and its
// explanation, stays on the screen.
TEST(MessageBoxText, AMessageNamingTheLongestNameStaysOnTheScreen)
{
    const QString name(255, QLatin1Char('x'));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Voyent Zozovo Vor"),
        QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(name));
    box.setInformativeText(QStringLiteral("The folder \u201C%1\u201D is full.").arg(name));
    MessageBoxText::KeepOnScreen(box);
    QRect shownAt;
    test::AnswerNext<QMessageBox>([&](QMessageBox* shown) {
        shownAt = shown->frameGeometry();
        shown->accept();
    });
    box.exec();
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shownAt))
        << shownAt.width() << "x" << shownAt.height() << " on " << screen.width() << "x" << screen.height();
}
