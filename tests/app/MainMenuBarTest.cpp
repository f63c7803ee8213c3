/*
 * Tests of MainMenuBar: the menus it builds with their names, captions and shortcuts, which items
 * can be checked, how a format name picks the checked entry, how shortcut text becomes a key
 * sequence, how one bar is shared by several windows and how a command reaches a window's handler
 * or the application's. Each test builds its own bar. Items turns a menu into strings so that a
 * whole menu is compared in one expectation, separators and their places included.
 */
#include "app/MainMenuBar.h"
#include "tests/support/MenuMarks.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <memory>

using namespace vy;

namespace {
// "Name|Caption|Shortcut" of each item of a menu, top to bottom; a separator's
// caption is "<separator>" followed by any text it carries (a style may show it).
QStringList Items(QMenu* menu)
{
    QStringList list;
    // Separators are actions too, so they keep their places in the list; PortableText spells
    // shortcuts as "Ctrl+S" whatever the platform.
    for (QAction* action : menu->actions())
        list << action->objectName() + u'|'
                + (action->isSeparator() ? QStringLiteral("<separator>") + action->text() : action->text()) + u'|'
                + action->shortcut().toString(QKeySequence::PortableText);
    return list;
}
} // namespace

TEST(MainMenuBar, BuildsTheFiveMenusWithTheirItemsInOrder)
{
    MainMenuBar bar;
    QStringList menus;
    // Menus() gives the menus in the order the bar shows them, which this list pins.
    for (QMenu* menu : bar.Menus())
        menus << menu->objectName() + u'|' + menu->title();
    EXPECT_EQ(menus,
        QStringList(
            { "FileMenu|&File", "EditMenu|&Edit", "FormatMenu|F&ormat", "WindowMenu|Window", "HelpMenu|Help" }));

    EXPECT_EQ(Items(bar.Menu("FileMenu")),
        QStringList({ "FileNew|&New|Ctrl+N", "FileOpen|Open...|Ctrl+O", "FileOpenRecent|Open Recent|",
            "UntitledItem|<separator>|", "FileCloseWindow|Close|Ctrl+W", "FileSave|Save|Ctrl+S",
            "FileSaveAs|Save As...|Ctrl+Shift+S", "UntitledItem|<separator>|", "FileQuit|Quit|Ctrl+Q" }));
    EXPECT_EQ(Items(bar.Menu("EditMenu")),
        QStringList({ "EditCut|Cu&t|Ctrl+X", "EditCopy|&Copy|Ctrl+C", "EditPaste|&Paste|Ctrl+V", "EditClear|Cle&ar|",
            "UntitledItem|<separator>|", "EditLeadInOut|Options...|Ctrl+L" }));
    EXPECT_EQ(Items(bar.FormatMenu()),
        QStringList({ "FormatNTSC|&NTSC (North America + Japan)|", "FormatPAL|&PAL (Europe)|",
            "Format720p|HD &720p (16:9 Widescreen)|", "Format1080p|HD &1080p (16:9 Widescreen)|",
            "FormatSeparator|<separator>|", "FormatAddCustomFormat|Add Custom Format...|",
            "FormatEditCustomFormat|Edit Custom Format...|", "FormatRemoveCustomFormat|Remove Custom Format...|" }));
    // The Window menu is built empty; its entries are added at run time, as
    // EveryWindowShowsTheSameMenus does.
    EXPECT_TRUE(bar.WindowMenu()->actions().isEmpty());
    EXPECT_EQ(Items(bar.Menu("HelpMenu")),
        QStringList(
            { "HelpTheVoyentEffectHelp|User Guide|Ctrl+?", "HelpTheVoyentEffectOnTheWeb|Voyent Effect On The Web|",
                "HelpTechSupport|Email Tech Support...|", "AboutVoyentEffect|&About Voyent Effect...|" }));

    // The places filled at run time are empty submenus when built.
    for (QMenu* sub : { bar.FileOpenRecent(), bar.FormatEditCustomFormat(), bar.FormatRemoveCustomFormat() }) {
        ASSERT_TRUE(sub);
        EXPECT_TRUE(sub->actions().isEmpty());
    }
    // The role lets Qt place Quit where the platform expects it.
    EXPECT_EQ(bar.Item("FileQuit")->menuRole(), QAction::QuitRole);
    // An unknown name gives null rather than failing.
    EXPECT_EQ(bar.Item("NoSuchItem"), nullptr);
}

TEST(MainMenuBar, OnlyTheFormatsCarryACheckMark)
{
    MainMenuBar bar;
    QStringList checkable;
    for (QMenu* menu : bar.Menus())
        for (QAction* action : menu->actions())
            if (action->isCheckable())
                checkable << action->objectName();
    EXPECT_EQ(checkable, QStringList({ "FormatNTSC", "FormatPAL", "Format720p", "Format1080p" }));

    // Choosing a command never marks it.
    QAction* add = bar.Item("FormatAddCustomFormat");
    // Triggering an action that is not checkable leaves it unchecked.
    add->trigger();
    EXPECT_FALSE(add->isChecked());
}

// The entry of a format is found by the format's name: built-in ones by
// their item, in any letter case; a custom one by its caption, in which "&"
// is doubled so it is not taken for a mnemonic.
TEST(MainMenuBar, ChecksTheEntryOfTheNamedFormatAndNoOther)
{
    MainMenuBar bar;
    QMenu* format = bar.FormatMenu();
    ASSERT_TRUE(format);
    // The caption shows as "Tom & Jerry", so only that spelling of the name finds it, and "Tom &&
    // Jerry" finds nothing.
    auto* custom = new QAction(QStringLiteral("Tom && Jerry"), format);
    custom->setObjectName(QStringLiteral("Custom"));
    custom->setCheckable(true);
    // Put before the first built-in entry, so the search cannot depend on custom entries coming
    // last.
    format->insertAction(format->actions().value(0), custom);
    auto checked = [format] { return test::CheckedNames(format); };
    const struct
    {
        const char* name;
        QStringList checked;
    } cases[] = {
        { "pal", { "FormatPAL" } },
        { "1080P", { "Format1080p" } },
        { "Tom & Jerry", { "Custom" } },
        { "Tom && Jerry", {} },
        { "Nowhere", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        // Each round starts with NTSC checked, so an empty expectation shows that an unknown or
        // empty name clears the old mark instead of keeping it.
        bar.CheckFormatEntry(QStringLiteral("NTSC"));
        bar.CheckFormatEntry(QString::fromUtf8(c.name));
        EXPECT_EQ(checked(), c.checked) << c.name;
    }
}

TEST(MainMenuBar, CommandAndOptionBecomeCtrlAndAlt)
{
    // Cmd becomes Ctrl and Option becomes Alt; an empty text gives an empty sequence.
    EXPECT_EQ(MainMenuBar::ShortcutFromText("Cmd+Shift+S"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(MainMenuBar::ShortcutFromText("Cmd+Option+K"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    EXPECT_EQ(MainMenuBar::ShortcutFromText("Cmd+?"), QKeySequence(Qt::CTRL | Qt::Key_Question));
    EXPECT_TRUE(MainMenuBar::ShortcutFromText("").isEmpty());
}

TEST(MainMenuBar, EveryWindowShowsTheSameMenus)
{
    MainMenuBar bar;
    QMainWindow one;
    QMainWindow two;
    QMenuBar* barOne = bar.InstallOn(&one);
    QMenuBar* barTwo = bar.InstallOn(&two);
    EXPECT_EQ(one.menuBar(), barOne);
    ASSERT_EQ(barOne->actions().size(), 5);
    // Both bars hold the same five menu actions, so a menu changed once changes in every window.
    EXPECT_EQ(barOne->actions(), barTwo->actions());
    // An entry added at run time shows in both.
    bar.WindowMenu()->addAction(QStringLiteral("Trip"));
    // Index 3 is the Window menu, after File, Edit and Format.
    EXPECT_EQ(barOne->actions().at(3)->menu()->actions().size(), 1);
    EXPECT_EQ(barTwo->actions().at(3)->menu(), bar.WindowMenu());
}

TEST(MainMenuBar, CommandsGoToTheWindowsHandlerElseTheApplications)
{
    MainMenuBar bar;
    QMainWindow window;
    QMainWindow other;
    QStringList calls;
    bar.AddMenuHandler("FileNew", [&] {
        calls << "app FileNew";
        return true;
    });
    // A handler for one window only; FileNew has an application-wide handler instead.
    bar.AddWindowMenuHandler(&window, "FileSave", [&] {
        calls << "window FileSave";
        return true;
    });

    EXPECT_TRUE(bar.Dispatch("FileSave", &window));
    // Neither another window nor no window has a FileSave handler, and no application handler
    // exists for it, so nothing runs.
    EXPECT_FALSE(bar.Dispatch("FileSave", &other));
    EXPECT_FALSE(bar.Dispatch("FileSave", nullptr));
    // The window has no FileNew handler of its own, so the application's runs.
    EXPECT_TRUE(bar.Dispatch("FileNew", &window));
    EXPECT_FALSE(bar.Dispatch("EditCut", &window));
    EXPECT_EQ(calls, QStringList({ "window FileSave", "app FileNew" }));

    // A window's handlers go with the window.
    {
        QMainWindow gone;
        bar.AddWindowMenuHandler(&gone, "FileSave", [&] {
            calls << "gone";
            return true;
        });
    }
    QMainWindow reused;
    // A new window may take the address of the destroyed one; false shows that the old window's
    // handlers were dropped with it.
    EXPECT_FALSE(bar.Dispatch("FileSave", &reused));
}

TEST(MainMenuBar, TheMenusStayReachableByAccessibilityToolsWhenAWindowGoes)
{
    MainMenuBar bar;
    auto first = std::make_unique<QMainWindow>();
    QMainWindow second;
    bar.InstallOn(first.get());
    bar.InstallOn(&second);
    QAccessibleInterface* firstBar = QAccessible::queryAccessibleInterface(first->menuBar());
    // Child 0 is asked for now so that its accessible interface exists when the first window is
    // destroyed.
    ASSERT_TRUE(firstBar && firstBar->child(0));
    first.reset();
    QAccessibleInterface* secondBar = QAccessible::queryAccessibleInterface(second.menuBar());
    ASSERT_TRUE(secondBar);
    ASSERT_EQ(secondBar->childCount(), 5);
    QAccessibleInterface* file = secondBar->child(0);
    ASSERT_TRUE(file && file->isValid());
    // The accessible name drops the "&" of the title "&File".
    EXPECT_EQ(file->text(QAccessible::Name), "File");
    EXPECT_EQ(file->parent()->object(), second.menuBar());
}
