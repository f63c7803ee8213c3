#include "controls/MessageBoxText.h"

#include "tests/support/DialogAnswer.h"
#include "tests/support/MessageCopy.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

using namespace vy;

namespace {
const QChar kBreak(0x200B);
} // namespace

// Only words longer than the longest unbroken run get places to break, never
// inside a character or before its marks, and the text reads the same.
TEST(MessageBoxText, OnlyLongWordsGetPlacesToBreak)
{
    const QString name255(255, QLatin1Char('x'));
    const QString bold = QString::fromUtf8("\U0001D400").repeated(40); // 80 UTF-16 units
    const QString ship = QString::fromUtf8("\U0001F6A2").repeated(40); // a line may break between them
    const QString marked = (QStringLiteral("e") + QChar(0x0301)).repeated(40);
    const QString word(MessageBoxText::kLongestUnbroken, QLatin1Char('x'));
    const auto joined = [&word](QChar by) { return QStringList(4, word).join(by); };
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
        { "characters beyond 16 bits", bold, 1 },
        { "pictographs", ship, 0 },
        { "words joined by spaces", joined(QLatin1Char(' ')), 0 },
        { "words joined by no-break spaces", joined(QChar(0x00A0)), 4 },
        { "words joined by narrow no-break spaces", joined(QChar(0x202F)), 4 },
        { "words joined by hyphens, where a line may break", QStringList(4, word.chopped(1)).join(QLatin1Char('-')),
            0 },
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
// explanation, stays on the screen, also where the name's words are joined by
// no-break spaces.
TEST(MessageBoxText, AMessageNamingTheLongestNameStaysOnTheScreen)
{
    const QString word(MessageBoxText::kLongestUnbroken, QLatin1Char('x'));
    const struct
    {
        const char* what;
        QString name;
    } cases[] = {
        { "one word", QString(255, QLatin1Char('x')) },
        { "words joined by no-break spaces", QStringList(4, word).join(QChar(0x00A0)) },
        { "words joined by narrow no-break spaces", QStringList(4, word).join(QChar(0x202F)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Voyent Zozovo Vor"),
            QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(c.name));
        box.setInformativeText(QStringLiteral("The folder \u201C%1\u201D is full.").arg(c.name));
        MessageBoxText::ShowAsGiven(box);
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
}

// Whatever is copied from such a message, all of it or a part, with the keys
// or the mouse, is the text as given: no place to break, and a zero-width
// space the name has itself kept. The message still shows its places to break.
TEST(MessageBoxText, WhatIsCopiedIsTheTextAsGiven)
{
    const QString name = QString(120, QLatin1Char('x')) + kBreak + QString(134, QLatin1Char('y'));
    const QString text = "\u201C" + name + "\u201D already exists. Do you want to replace it?";
    const QString informative = "The folder \u201C" + QString(200, QLatin1Char('z')) + "\u201D is full.";
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Voyent Zozovo Vor"), text);
    box.setInformativeText(informative);
    MessageBoxText::ShowAsGiven(box);
    const struct
    {
        const char* what;
        bool informative;
        test::CopyBy how;
    } cases[] = {
        { "the text, Ctrl+A and Ctrl+C", false, test::CopyBy::SelectAllKeys },
        { "the text, dragged across and Ctrl+C", false, test::CopyBy::MouseDrag },
        { "the informative text, Ctrl+A and Ctrl+C", true, test::CopyBy::SelectAllKeys },
        { "the informative text, dragged across and Ctrl+C", true, test::CopyBy::MouseDrag },
    };
    test::AnswerNext<QMessageBox>([&](QMessageBox* shown) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QLabel* label = test::MessageLabel(shown, c.informative);
            ASSERT_TRUE(label);
            const QString given = c.informative ? informative : text;
            EXPECT_EQ(test::CopyFromLabel(label, c.how).toStdU16String(), given.toStdU16String());
            EXPECT_EQ(label->text(), MessageBoxText::Breakable(given));
        }
        // From the middle of the first line on: the rest of the text.
        QLabel* label = test::MessageLabel(shown);
        const QString part = test::CopyFromLabel(label, test::CopyBy::MouseDrag, QPoint(label->width() / 2, 0));
        EXPECT_GT(part.size(), 100);
        EXPECT_LT(part.size(), text.size());
        EXPECT_TRUE(text.endsWith(part)) << part.toStdString();
        shown->accept();
    });
    box.exec();
}

// A text and an informative text that look like markup, or hold a no-break
// space, are shown as plain text, the tags and all, and copied as given,
// whether or not a long word in them got places to break.
TEST(MessageBoxText, TextsAreShownAndCopiedAsGiven)
{
    const QChar noBreak(0x00A0);
    const QString longName = QString(100, QLatin1Char('x')) + noBreak + QString(100, QLatin1Char('y'));
    const struct
    {
        const char* what;
        QString text;
        QString informative;
    } cases[] = {
        { "tags", QStringLiteral("\"Lake <b>Bold.vyop\" is full."),
            QStringLiteral("<a href=#top>Link</a> is the folder it is in.") },
        { "an entity", QStringLiteral("Lake &lt;3.vyop is open."),
            QStringLiteral("&amp; &lt;b&gt; stay as they are.") },
        { "no-break spaces over lines",
            "Lake" + QString(noBreak) + "Bold.vyop already exists.\nDo you want to replace it?",
            "One" + QString(noBreak) + "line.\nAnother" + QString(noBreak) + "line." },
        { "a no-break space after a CR LF", "Lake.vyop\r\nLake" + QString(noBreak) + "Bold.vyop",
            "Lake" + QString(noBreak) + "Bold.vyop\r\nLake.vyop" },
        { "a no-break space in a long name", "\u201C" + longName + "\u201D already exists.",
            "The folder <i>" + longName + "</i> is full." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Voyent Zozovo Vor"), c.text);
        box.setInformativeText(c.informative);
        MessageBoxText::ShowAsGiven(box);
        test::AnswerNext<QMessageBox>([&](QMessageBox* shown) {
            for (const bool informative : { false, true }) {
                SCOPED_TRACE(informative ? "the informative text" : "the text");
                QLabel* label = test::MessageLabel(shown, informative);
                ASSERT_TRUE(label);
                const QString given = informative ? c.informative : c.text;
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                // A line of the text is a paragraph of what the label shows.
                const QString lines = QString(given)
                                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                          .replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
                EXPECT_EQ(test::ShownText(label).remove(kBreak).toStdU16String(), lines.toStdU16String());
                for (const test::CopyBy how : { test::CopyBy::SelectAllKeys, test::CopyBy::MouseDrag })
                    EXPECT_EQ(test::CopyFromLabel(label, how).toStdU16String(), given.toStdU16String());
            }
            shown->accept();
        });
        box.exec();
    }
}
