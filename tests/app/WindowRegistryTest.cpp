/*
 * Tests the application's registry of project windows, using AppFixture's fake windows. Each new
 * window takes the lowest free name, the base name with " 2", " 3" and so on after it, and windows
 * one to nine take Ctrl with a digit. The Window menu mirrors the registry and follows closes,
 * renames and deletions. The tests also cover the launcher shown when the last window closes, the
 * order in which Quit closes windows, how a video format change spreads, and the menu bar and
 * services a project window receives.
 */
#include "app/MainMenuBar.h"
#include "app/RecentItemMenu.h"
#include "app/WindowMenuItem.h"
#include "tests/app/AppFixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace vy;
using namespace vy::test;

namespace {
const QString kBase = QStringLiteral("Voyent Zozovo Vorject");

// The Window menu as "caption/key" texts, top to bottom.
QStringList WindowMenuEntries(App& app)
{
    QStringList list;
    for (QAction* action : app.MenuBar().WindowMenu()->actions()) {
        // An action that is not a window item reads as "?", so any stray entry breaks the
        // comparison.
        auto* item = qobject_cast<WindowMenuItem*>(action);
        list << (item ? item->text() + u'/' + item->CommandKey() : QStringLiteral("?"));
    }
    return list;
}
} // namespace

using WindowRegistry = AppFixture;

TEST_F(WindowRegistry, NewWindowsTakeTheFirstFreeNameAndShortcut)
{
    // Only a window made with true is shown and loads the default project, once.
    FakeProjectWindow* first = NewWindow(true);
    FakeProjectWindow* second = NewWindow(false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->CoreWindowName(), kBase);
    EXPECT_EQ(second->CoreWindowName(), kBase + QStringLiteral(" 2"));
    EXPECT_EQ(first->mDefaultLoads, 1);
    EXPECT_EQ(second->mDefaultLoads, 0);
    EXPECT_TRUE(first->Widget()->isVisible());
    EXPECT_EQ(WindowMenuEntries(*mApp), QStringList({ kBase + "/1", kBase + " 2/2" }));

    auto* item = qobject_cast<WindowMenuItem*>(mApp->MenuBar().WindowMenu()->actions().at(1));
    ASSERT_TRUE(item);
    // The second window's key "2" becomes the shortcut Ctrl+2.
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
}

TEST_F(WindowRegistry, AClosedWindowsNameAndShortcutGoToTheNextNewWindow)
{
    NewWindow();
    FakeProjectWindow* second = NewWindow();
    NewWindow();
    second->Widget()->close();
    EXPECT_EQ(mApp->MainWindows().size(), 3 - 1);
    // Closing " 2" leaves a gap in the menu; the remaining entries keep their names and keys.
    EXPECT_EQ(WindowMenuEntries(*mApp), QStringList({ kBase + "/1", kBase + " 3/3" }));

    // The new window fills the gap and is listed in number order, between 1 and 3.
    FakeProjectWindow* again = NewWindow();
    EXPECT_EQ(again->CoreWindowName(), kBase + QStringLiteral(" 2"));
    EXPECT_EQ(WindowMenuEntries(*mApp), QStringList({ kBase + "/1", kBase + " 2/2", kBase + " 3/3" }));
}

TEST_F(WindowRegistry, TheTenthWindowHasNoShortcutAndAFreedKeyIsReused)
{
    QList<FakeProjectWindow*> windows;
    for (int i = 0; i < 10; ++i)
        windows << NewWindow(false);
    QStringList entries = WindowMenuEntries(*mApp);
    ASSERT_EQ(entries.size(), 10);
    // Only the keys 1 to 9 exist, so the tenth window's entry has nothing after the "/".
    EXPECT_EQ(entries.last(), kBase + " 10/");

    // Closing the fifth window frees both " 5" and key 5, and the next window takes both while the
    // tenth stays without a key.
    windows.at(4)->Widget()->close();
    FakeProjectWindow* next = NewWindow(false);
    EXPECT_EQ(next->CoreWindowName(), kBase + " 5");
    entries = WindowMenuEntries(*mApp);
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries.at(4), kBase + " 5/5");
    EXPECT_EQ(entries.last(), kBase + " 10/");
}

TEST_F(WindowRegistry, APackageNameTakesTheUntitledNameItEquals)
{
    FakeProjectWindow* window = NewWindow();
    // Package names compare without regard to letter case.
    window->SetProjectFolder(mDir.filePath(QStringLiteral("voyent zozovo vorject.vyop")));
    EXPECT_EQ(mApp->FindUniqueWindowName(), kBase + " 2");
    window->SetProjectFolder(mDir.filePath(QStringLiteral("Trip.vyop")));
    EXPECT_EQ(mApp->FindUniqueWindowName(), kBase);
}

TEST_F(WindowRegistry, TheWindowMenuFollowsRenamesAndChecksTheFrontWindow)
{
    FakeProjectWindow* first = NewWindow();
    FakeProjectWindow* second = NewWindow();
    EXPECT_EQ(mApp->GetTopMainWindow(), second);

    // The user brings the first window to the front.
    QEvent activate(QEvent::WindowActivate);
    // Activation alone makes a window the front one, as GetTopMainWindow reports.
    QApplication::sendEvent(first->Widget(), &activate);
    EXPECT_EQ(mApp->GetTopMainWindow(), first);

    first->SetProjectFolder(mDir.filePath(QStringLiteral("Grand Tour.vyop")));
    // The menu refreshes as it is about to show: the package name without its extension becomes
    // the caption, only the front window is checked, and key 1 stays.
    emit mApp->MenuBar().WindowMenu()->aboutToShow();
    const QList<QAction*> actions = mApp->MenuBar().WindowMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Grand Tour"));
    EXPECT_TRUE(actions.at(0)->isChecked());
    EXPECT_FALSE(actions.at(1)->isChecked());
    EXPECT_EQ(qobject_cast<WindowMenuItem*>(actions.at(0))->CommandKey(), QStringLiteral("1"));
}

TEST_F(WindowRegistry, ChoosingAnEntryBringsItsWindowForward)
{
    FakeProjectWindow* first = NewWindow();
    NewWindow();
    // Triggering a hidden window's entry shows it again.
    first->Widget()->hide();
    mApp->MenuBar().WindowMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(first->Widget()->isVisible());
}

TEST_F(WindowRegistry, ClosingTheLastWindowKeepsTheApplicationWithItsLauncher)
{
    // With the product running, closing the last window leaves the menu empty and shows the
    // launcher window, found among the top-level widgets by its object name.
    mApp->mProductUpAndRunning = true;
    FakeProjectWindow* window = NewWindow();
    auto launcherVisible = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("LauncherWindow"))
                return widget->isVisible();
        return false;
    };
    EXPECT_FALSE(launcherVisible());
    window->Widget()->close();
    EXPECT_TRUE(mApp->MainWindows().isEmpty());
    EXPECT_TRUE(mApp->MenuBar().WindowMenu()->actions().isEmpty());
    EXPECT_TRUE(launcherVisible());

    // File > New from the launcher's menus makes the first name again.
    EXPECT_FALSE(mApp->MenuBar().Dispatch(QStringLiteral("FileNew"), nullptr));
    ASSERT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(mApp->MainWindows().first()->CoreWindowName(), kBase);
    EXPECT_FALSE(launcherVisible());
}

TEST_F(WindowRegistry, AWindowDestroyedWithoutClosingLeavesTheRegistry)
{
    FakeProjectWindow* window = NewWindow();
    NewWindow();
    // Deleting the widget without a close still removes the window from the registry and the menu,
    // and frees its name.
    delete window->Widget();
    EXPECT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(mApp->MenuBar().WindowMenu()->actions().size(), 1);
    EXPECT_EQ(mApp->FindUniqueWindowName(), kBase);
}

TEST_F(WindowRegistry, QuitStopsAtAWindowThatStaysOpen)
{
    FakeProjectWindow* first = NewWindow();
    FakeProjectWindow* second = NewWindow();
    first->FakeWidget()->mRefuseClose = true;
    // Quit closes the front window first, stops at the one that refuses and answers false; once it
    // no longer refuses, Quit closes it and answers true.
    EXPECT_FALSE(mApp->Quit());
    // The front window closed before the one that refused.
    EXPECT_EQ(mApp->MainWindows(), QList<ProjectWindow*>({ first }));
    Q_UNUSED(second);

    first->FakeWidget()->mRefuseClose = false;
    EXPECT_TRUE(mApp->Quit());
    EXPECT_TRUE(mApp->MainWindows().isEmpty());
}

TEST_F(WindowRegistry, FormatChangesReachTheWindowsThatUseTheFormat)
{
    FakeProjectWindow* a = NewWindow();
    FakeProjectWindow* b = NewWindow();
    a->SetVideoFormat(QStringLiteral("Postcard"));
    // Renaming a format moves every window on it: b, never set, also ends on NTSC, while the later
    // rename leaves b on PAL untouched.
    mApp->VideoFormatAltered(QStringLiteral("Postcard"), QStringLiteral("NTSC"));
    EXPECT_EQ(a->GetVideoFormatName(), QStringLiteral("NTSC"));
    EXPECT_EQ(b->GetVideoFormatName(), QStringLiteral("NTSC"));
    b->SetVideoFormat(QStringLiteral("PAL"));
    mApp->VideoFormatAltered(QStringLiteral("NTSC"), QStringLiteral("720p"));
    EXPECT_EQ(a->GetVideoFormatName(), QStringLiteral("720p"));
    EXPECT_EQ(b->GetVideoFormatName(), QStringLiteral("PAL"));
}

TEST_F(WindowRegistry, AProjectWindowGetsTheSharedMenusAndItsOwnHandlers)
{
    ASSERT_EQ(GetWindowServices(), mApp.get());
    QMainWindow window;
    int saves = 0;
    // The window gets the five shared menus, the first being the shared File menu, while FileSave
    // goes to the handler given here, which Dispatch calls once and reports as handled.
    GetWindowServices()->InstallMenuBar(&window, { { QStringLiteral("FileSave"), [&] {
                                                        ++saves;
                                                        return true;
                                                    } } });
    ASSERT_TRUE(window.menuBar());
    EXPECT_EQ(window.menuBar()->actions().size(), 5);
    EXPECT_EQ(window.menuBar()->actions().at(0)->menu(), mApp->MenuBar().Menu(QStringLiteral("FileMenu")));
    EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), &window));
    EXPECT_EQ(saves, 1);
    // Saving files a package in Open Recent through the same services.
    GetWindowServices()->AddRecentItem(mDir.path());
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), mDir.path());
}
