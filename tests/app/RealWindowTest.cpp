#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "app/RecentItemMenu.h"
#include "app/SplashWindow.h"
#include "app/WindowMenuItem.h"
#include "browser/FolderItemBrowser.h"
#include "browser/StandardFolders.h"
#include "browser/UberButton.h"
#include "controls/ActionCancelButtons.h"
#include "editors/IconChoiceWindow.h"
#include "model/Layer.h"
#include "movie/FxMovie.h"
#include "movie/widgets/CustomFormatWindow.h"
#include "movie/widgets/FitImageDialog.h"
#include "movie/widgets/MovieControl.h"
#include "persistence/Prefs.h"
#include "platform/NativePath.h"
#include "project/ProjectPackageWriter.h"
#include "project/ProjectTestSeams.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/DialogAnswer.h"
#include "tests/support/HeldRemoval.h"
#include "tests/support/InjectedWriteFailure.h"
#include "tests/support/MenuMarks.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowDialogAnswers.h"
#include "timeline/EffectView.h"
#include "timeline/LayerNameEditor.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <set>
#include <sys/stat.h>

using namespace vy;

namespace {
// The application with real project windows, its preferences and messages kept to the test.
class RealWindows : public test::RealWindowsFixture
{
protected:
    QString SavedPackage(const QString& name)
    {
        MainWindow* window = Real(mApp->HandleNew(true));
        const QString package = mDir.filePath(name);
        test::AnswerFileDialog(package, window);
        EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSaveAs"), window));
        EXPECT_TRUE(QFile::exists(package + "/xml_data.vyo"));
        return package;
    }
};
} // namespace

TEST_F(RealWindows, ANewProjectWindowIsNamedListedAndShowsTheSharedMenus)
{
    ProjectWindow* window = mApp->HandleNew(true);
    ASSERT_TRUE(window);
    MainWindow* real = Real(window);
    EXPECT_TRUE(real->isVisible());
    EXPECT_EQ(real->mCoreWindowName, QStringLiteral("Voyent Zozovo Vorject"));
    EXPECT_FALSE(real->GetDirtyFlag());
    ASSERT_TRUE(real->menuBar());
    ASSERT_EQ(real->menuBar()->actions().size(), 5);
    EXPECT_EQ(real->menuBar()->actions().at(3)->menu(), mApp->MenuBar().WindowMenu());
    auto* entry = qobject_cast<WindowMenuItem*>(mApp->MenuBar().WindowMenu()->actions().value(0));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("Voyent Zozovo Vorject"));
    EXPECT_EQ(entry->CommandKey(), QStringLiteral("1"));

    // File > Close reaches the window, which leaves the registry and the Window menu.
    mApp->MenuBar().Dispatch(QStringLiteral("FileCloseWindow"), real);
    EXPECT_TRUE(mApp->MainWindows().isEmpty());
    EXPECT_TRUE(mApp->MenuBar().WindowMenu()->actions().isEmpty());
}

TEST_F(RealWindows, ASavedPackageReopensIntoTheUntouchedWindowOnlyOnce)
{
    const QString package = SavedPackage("Alps.vyop");
    ASSERT_EQ(mApp->RecentItems().GetFolderItem(0), package);
    Real(mApp->MainWindows().first())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(mApp->MainWindows().isEmpty());

    ProjectWindow* fresh = mApp->HandleNew(true);
    mApp->HandleOpen(package);
    EXPECT_TRUE(mMessages.isEmpty()) << qPrintable(mMessages.join('\n'));
    ASSERT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(fresh->GetProjectFolder(), package);
    EXPECT_TRUE(fresh->CoreWindowName().startsWith(QStringLiteral("Alps")));
    EXPECT_FALSE(fresh->GetDirtyFlag());
    emit mApp->MenuBar().WindowMenu()->aboutToShow();
    EXPECT_EQ(mApp->MenuBar().WindowMenu()->actions().at(0)->text(), fresh->CoreWindowName());

    // Again, and through its data file: the open window only comes forward.
    mApp->HandleNew(true);
    mApp->HandleOpen(package);
    mApp->HandleOpen(package + "/xml_data.vyo");
    EXPECT_EQ(mApp->MainWindows().size(), 2);
    EXPECT_EQ(mApp->GetTopMainWindow(), fresh);
    EXPECT_TRUE(mApp->MainWindows().at(1)->GetProjectFolder().isEmpty());
}

TEST_F(RealWindows, BrokenProjectsGiveTheirMessagesAndLeaveTheWindowAsItWas)
{
    ProjectWindow* window = mApp->HandleNew(true);
    QDir(mDir.path()).mkpath("Hollow.vyop");
    mApp->HandleOpen(mDir.filePath("Hollow.vyop"));
    ASSERT_EQ(mMessages.size(), 1);
    EXPECT_TRUE(mMessages.first().startsWith("Couldn't open voyent zozovo vorject, as it's missing the package file"));
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());
    EXPECT_EQ(window->CoreWindowName(), QStringLiteral("Voyent Zozovo Vorject"));

    mMessages.clear();
    const QString broken = mDir.filePath("Broken.vyop");
    QDir().mkpath(broken);
    QFile file(broken + "/xml_data.vyo");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<Format width=\"720\" height=\"480\" fps=\"29.97\">NTSC</Format>\n");
    file.close();
    mApp->HandleOpen(broken);
    ASSERT_FALSE(mMessages.isEmpty());
    EXPECT_EQ(mMessages.first(),
        QStringLiteral("This file has been corrupted.  The Voyent Effect will attempt to salvage as much of the file "
                       "as possible."));
    EXPECT_EQ(mApp->MainWindows().size(), 1);
}

TEST_F(RealWindows, TheFormatMenuChecksTheWindowsFormat)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    QMenu* format = mApp->MenuBar().FormatMenu();
    ASSERT_TRUE(format);
    auto checked = [format] { return test::CheckedNames(format); };
    // The window tells the application of its new format, which marks it.
    window->SetVideoFormat(QStringLiteral("PAL"));
    EXPECT_EQ(checked(), QStringList { "FormatPAL" });
    window->SetVideoFormat(QStringLiteral("Nowhere"));
    EXPECT_TRUE(checked().isEmpty());
}

// The marks are read without the menu being opened: they are right whenever
// the front window or its format changes, whether or not a window is active.
TEST_F(RealWindows, TheFormatMenuMarksFollowTheFrontWindowsFormatWheneverItChanges)
{
    QMenu* format = mApp->MenuBar().FormatMenu();
    ASSERT_TRUE(format);
    auto checked = [format] { return test::CheckedCaptions(format); };
    // Chooses an item as a person does: the menu opens over the window and the item is clicked.
    auto choose = [format](MainWindow* window, const QString& caption) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        format->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(format));
        QAction* item = nullptr;
        for (QAction* action : format->actions())
            if (action->text() == caption)
                item = action;
        ASSERT_TRUE(item) << qPrintable(caption);
        QTest::mouseClick(format, Qt::LeftButton, Qt::NoModifier, format->actionGeometry(item).center());
        ASSERT_FALSE(format->isVisible());
    };

    MainWindow* first = Real(mApp->HandleNew(true));
    EXPECT_EQ(checked(), QStringList { "&NTSC (North America + Japan)" });
    ASSERT_NO_FATAL_FAILURE(choose(first, "&PAL (Europe)"));
    EXPECT_EQ(first->GetVideoFormatName(), "PAL");
    EXPECT_EQ(checked(), QStringList { "&PAL (Europe)" });
    // Choosing the format in use keeps its mark.
    ASSERT_NO_FATAL_FAILURE(choose(first, "&PAL (Europe)"));
    EXPECT_EQ(checked(), QStringList { "&PAL (Europe)" });

    // A new custom format, taken by the window: its entry is checked, the command is not.
    test::AnswerNextDialog([](QDialog* dialog) {
        auto* custom = qobject_cast<CustomFormatWindow*>(dialog);
        ASSERT_TRUE(custom);
        custom->NameField()->setText("Wide 360");
        custom->WidthField()->setText("640");
        custom->HeightField()->setText("360");
        custom->FPSField()->setText("25");
        custom->OKCancelButtons()->ActionButton()->click();
    });
    ASSERT_NO_FATAL_FAILURE(choose(first, "Add Custom Format..."));
    EXPECT_EQ(first->GetVideoFormatName(), "Wide 360");
    EXPECT_EQ(checked(), QStringList { "Wide 360" });

    // A second window is in front with its own format; the first comes back to the front.
    MainWindow* second = Real(mApp->HandleNew(true));
    second->SetVideoFormat(QStringLiteral("720p"));
    EXPECT_EQ(checked(), QStringList { "HD &720p (16:9 Widescreen)" });
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(checked(), QStringList { "Wide 360" });

    // The format is removed: the window that used it goes to NTSC.
    for (QAction* remove : mApp->MenuBar().FormatRemoveCustomFormat()->actions())
        remove->trigger();
    EXPECT_EQ(checked(), QStringList { "&NTSC (North America + Japan)" });

    // The front window closes: the one behind it shows; with none open, nothing is checked.
    const struct
    {
        MainWindow* mWindow;
        QStringList mCheckedAfter;
    } closes[] = { { first, { "HD &720p (16:9 Widescreen)" } }, { second, {} } };
    for (const auto& close : closes) {
        close.mWindow->SetDirtyFlag(false);
        mApp->MenuBar().Dispatch(QStringLiteral("FileCloseWindow"), close.mWindow);
        EXPECT_EQ(checked(), close.mCheckedAfter);
    }
    EXPECT_TRUE(mApp->MainWindows().isEmpty());
    // A format chosen with no window to take it leaves no mark.
    mApp->MenuBar().Item(QStringLiteral("FormatPAL"))->trigger();
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(RealWindows, AltCtrlOOpensTheBrowserAndTheChosenPackageOpens)
{
    const QString package = SavedPackage("Alps.vyop");
    Real(mApp->MainWindows().first())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindow* window = Real(mApp->HandleNew(true));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QString startFolder;
    QStringList listedInPackage;
    QTimer::singleShot(0, [&] {
        auto* browser = qobject_cast<FolderItemBrowser*>(QApplication::activeModalWidget());
        if (!browser)
            return;
        startFolder = browser->GetCurrentFolder();
        // The recent project is among the favourites: it lists the package's own items.
        for (QAction* action : browser->FavoritesMenu()->actions())
            if (action->text() == package)
                action->trigger();
        for (int row = 0; row < browser->FolderView()->topLevelItemCount(); ++row)
            listedInPackage << browser->FolderView()->topLevelItem(row)->text(0);
        // Up to the folder that holds it, where the package is chosen whole.
        QTest::mouseClick(browser->UpFolderButton(), Qt::LeftButton);
        const auto rows = browser->FolderView()->findItems("Alps.vyop", Qt::MatchExactly);
        if (!rows.isEmpty())
            browser->FolderView()->setCurrentItem(rows.first());
        browser->OpenCancelButtons()->ActionButton()->click();
        if (browser->isVisible())
            browser->reject();
    });
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);

    const QString desktop = StandardFolders::Desktop();
    EXPECT_EQ(startFolder, QFileInfo(desktop).isDir() ? desktop : QDir::homePath());
    listedInPackage.sort();
    EXPECT_EQ(listedInPackage, QStringList({ "backgrounds", "icons", "xml_data.vyo" }));
    EXPECT_TRUE(mMessages.isEmpty()) << qPrintable(mMessages.join('\n'));
    EXPECT_EQ(window->GetProjectFolder(), package);
    EXPECT_EQ(window->windowFilePath(), package);
    EXPECT_FALSE(window->isWindowModified());
}

// A package in a folder named in Latin-1 (from an old disk), itself so named:
// chosen in the browser, it opens whole, its pictures read by their bytes.
TEST_F(RealWindows, APackageWhoseNameIsNotUtf8OpensFromTheBrowserWithItsPicturesAndSavesAsElsewhere)
{
    const QString saved = SavedPackage("Alps.vyop");
    Real(mApp->MainWindows().first())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A backdrop of its own, so that a picture left unread shows.
    const QColor green(20, 160, 60);
    const QStringList backdrops = QDir(saved + "/backgrounds").entryList(QDir::Files);
    ASSERT_EQ(backdrops.size(), 1);
    QImage backdrop(saved + "/backgrounds/" + backdrops.first());
    ASSERT_FALSE(backdrop.isNull());
    backdrop.fill(green);
    ASSERT_TRUE(backdrop.save(saved + "/backgrounds/" + backdrops.first(), "BMP"));

    const QByteArray folder = QFile::encodeName(mDir.path()) + "/Caf\xE9";
    const QByteArray package = folder + "/Gen\xE8ve.vyop";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), package.constData()), 0);

    MainWindow* window = Real(mApp->HandleNew(true));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* browser = qobject_cast<FolderItemBrowser*>(QApplication::activeModalWidget());
        if (!browser)
            return;
        browser->FavoritesMenu_Action(NativePath::Decode(folder));
        for (int row = 0; row < browser->FolderView()->topLevelItemCount(); ++row)
            listed << browser->FolderView()->topLevelItem(row)->text(0);
        if (!listed.isEmpty())
            browser->FolderView()->setCurrentItem(browser->FolderView()->topLevelItem(0));
        browser->OpenCancelButtons()->ActionButton()->click();
        if (browser->isVisible())
            browser->reject();
    });
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);

    EXPECT_EQ(listed, QStringList({ QString::fromUtf8("Gen\uFFFDve.vyop") }));
    EXPECT_TRUE(mMessages.isEmpty()) << qPrintable(mMessages.join('\n'));
    EXPECT_EQ(NativePath::Encode(window->GetProjectFolder()), package);
    EXPECT_EQ(window->MovieView()->GetBackdropImage()->Image().pixelColor(10, 10), green);
    // The title, the Window menu, the proxy's path and Open Recent show each
    // kept byte as U+FFFD.
    const QString shown = QString::fromUtf8("Gen\uFFFDve.vyop");
    EXPECT_EQ(window->windowTitle(), shown + "[*]");
    EXPECT_EQ(window->windowFilePath(), QString::fromUtf8(mDir.path().toUtf8() + "/Caf\uFFFD/") + shown);
    emit mApp->MenuBar().WindowMenu()->aboutToShow();
    const QList<QAction*> windows = mApp->MenuBar().WindowMenu()->actions();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [&](QAction* a) { return a->text() == shown; }));
    const QList<QAction*> recent = mApp->MenuBar().FileOpenRecent()->actions();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first()->text(), QString::fromUtf8("Gen\uFFFDve"));

    // Qt's file classes, which write a package, cannot reach it: File > Save
    // says so and makes nothing, and Save As to a name of UTF-8 text works.
    const auto namesIn = [](const QByteArray& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString()))
            names.insert(entry.path().string());
        return names;
    };
    const auto before = namesIn(QFile::encodeName(mDir.path()));
    window->SetDirtyFlag(true);
    mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window);
    EXPECT_EQ(mMessages,
        QStringList({ QString::fromUtf8("Couldn't save \"Gen\uFFFDve.vyop\" where it is: its name, or the name of a "
                                        "folder it is in, isn't UTF-8 text. Use Save As to save the project under "
                                        "another name.") }));
    EXPECT_TRUE(window->GetDirtyFlag());
    EXPECT_EQ(namesIn(QFile::encodeName(mDir.path())), before);
    const QString elsewhere = mDir.filePath("Geneva.vyop");
    test::AnswerFileDialog(elsewhere, window);
    EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSaveAs"), window));
    EXPECT_FALSE(window->GetDirtyFlag());
    EXPECT_EQ(window->GetProjectFolder(), elsewhere);
    EXPECT_EQ(QImage(elsewhere + "/backgrounds/image_1.bmp").pixelColor(10, 10), green);

    // Open Recent reaches the package by its bytes again.
    const QList<QAction*> again = mApp->MenuBar().FileOpenRecent()->actions();
    const auto kept = std::find_if(
        again.begin(), again.end(), [](QAction* a) { return a->text() == QString::fromUtf8("Gen\uFFFDve"); });
    ASSERT_NE(kept, again.end());
    (*kept)->trigger();
    const QList<ProjectWindow*> open = mApp->MainWindows();
    EXPECT_EQ(open.size(), 2);
    EXPECT_TRUE(std::any_of(open.begin(), open.end(),
        [&](ProjectWindow* w) { return NativePath::Encode(w->GetProjectFolder()) == package; }));
    EXPECT_EQ(mMessages.size(), 1);

    std::error_code ignored;
    std::filesystem::remove_all(folder.toStdString(), ignored);
}

TEST_F(RealWindows, CtrlOWithoutAltKeepsTheStandardDialog)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        shown = dialog->metaObject()->className();
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(shown, QStringLiteral("vy::ProjectOpenDialog"));
}

TEST_F(RealWindows, TheModifiedMarkerFollowsTheChangedFlag)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->windowFilePath().isEmpty());
    EXPECT_FALSE(window->windowIcon().isNull());
    window->SetDirtyFlag(true);
    EXPECT_TRUE(window->isWindowModified());

    const QString package = mDir.filePath("Marked.vyop");
    test::AnswerFileDialog(package, window);
    ASSERT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSaveAs"), window));
    EXPECT_FALSE(window->GetDirtyFlag());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowFilePath(), package);

    window->SetDirtyFlag(true);
    EXPECT_TRUE(window->isWindowModified());
    // A save that fails keeps the marker with the flag.
    ASSERT_TRUE(QDir(package).removeRecursively());
    ASSERT_TRUE(vy::test::WriteFile(package, "a plain file in the way"));
    mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window);
    EXPECT_EQ(window->isWindowModified(), window->GetDirtyFlag());
}

// A package whose "backgrounds" and "icons" are links to folders elsewhere:
// File > Save writes the package's own folders and leaves the user's files
// in those other folders exactly as they were.
TEST_F(RealWindows, SavingNeverWritesOrRemovesThroughALinkOutOfThePackage)
{
    const QString root = mDir.filePath("linked");
    ASSERT_EQ(test::CopyFolder(VY_TEST_ERRORS_DIR "/linked_folders", root), QString());
    const QString package = root + "/Trip.vyop", elsewhere = root + "/elsewhere";
    ASSERT_TRUE(QFileInfo(package + "/backgrounds").isSymLink());
    const auto before = test::FilesUnder(elsewhere);
    ASSERT_EQ(before.size(), 3);

    ProjectWindow* window = mApp->HandleNew(true);
    mApp->HandleOpen(package);
    ASSERT_EQ(window->GetProjectFolder(), package);
    Real(window)->SetDirtyFlag(true);
    EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), Real(window)));

    EXPECT_FALSE(window->GetDirtyFlag()) << qPrintable(mMessages.join('\n'));
    EXPECT_EQ(test::FilesUnder(elsewhere), before);
    // The links go with the old package; the icon they led to was never read, so no icon is saved.
    EXPECT_FALSE(QFileInfo(package + "/icons").isSymLink());
    EXPECT_FALSE(QFileInfo(package + "/backgrounds").isSymLink());
    EXPECT_TRUE(QFileInfo(package + "/backgrounds").isDir());
    EXPECT_TRUE(QFileInfo(package + "/backgrounds/image_1.bmp").isFile());
    EXPECT_TRUE(QFileInfo(package + "/xml_data.vyo").isFile());
}

// File > Save on a disk that fills up: the cause in the message, the window
// still changed, the package as it was.
TEST_F(RealWindows, FileSaveOnAFullDiskSaysSoAndKeepsThePackage)
{
    const QString package = SavedPackage("Full.vyop");
    const auto before = test::FilesUnder(package);
    MainWindow* window = Real(mApp->MainWindows().first());
    window->SetDirtyFlag(true);
    {
        test::InjectedWriteFailure failure(5000);
        mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window);
    }
    EXPECT_EQ(mMessages, QStringList { "The project could not be saved: The disk is full." });
    EXPECT_TRUE(window->GetDirtyFlag());
    EXPECT_EQ(test::FilesUnder(package), before);
}

// File > Quit right after a save waits only a moment for the old package to
// go (here it is held until the quit stops it); what is left of it, a hidden
// folder without a data file, goes with the next opening.
TEST_F(RealWindows, QuittingRightAfterASaveLeavesTheRestOfTheOldPackageToTheNextOpening)
{
    const QString package = SavedPackage("Alps.vyop");
    MainWindow* window = Real(mApp->MainWindows().first());
    test::HeldRemoval held;
    window->SetDirtyFlag(true);
    ASSERT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window));
    ASSERT_EQ(test::SaveLeftovers(package).size(), 1);

    // Quit ends the event loop, as in the program (a loop left to end here would
    // end every loop of the later tests at once).
    bool quit = false;
    QTimer::singleShot(0, mApp.get(), [&] {
        quit = mApp->Quit();
        if (!quit)
            QCoreApplication::exit(1);
    });
    QCoreApplication::exec();
    EXPECT_TRUE(quit);
    const QStringList leftovers = test::SaveLeftovers(package);
    ASSERT_EQ(leftovers.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath(leftovers[0] + "/xml_data.vyo")));
    EXPECT_FALSE(test::FilesUnder(mDir.filePath(leftovers[0])).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(package + "/xml_data.vyo"));

    mApp->HandleNew(true);
    mApp->HandleOpen(package);
    EXPECT_TRUE(mMessages.isEmpty()) << qPrintable(mMessages.join('\n'));
    EXPECT_TRUE(test::SaveLeftovers(package).isEmpty());
}

// Opening a package removes what an interrupted save left beside it, and
// puts back a package that such a save had set aside.
TEST_F(RealWindows, OpeningAPackageTidiesUpAfterAnInterruptedSave)
{
    const QString package = SavedPackage("Alps.vyop");
    Real(mApp->MainWindows().first())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(mDir.path()).mkpath(".Alps.vyop-saving-AbC123/backgrounds");
    mApp->HandleNew(true);
    mApp->HandleOpen(package);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath(".Alps.vyop-saving-AbC123")));
    ASSERT_EQ(mApp->MainWindows().first()->GetProjectFolder(), package);
    Real(mApp->MainWindows().first())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Stopped between the two renames of a disk without the atomic exchange.
    ASSERT_TRUE(QDir().rename(package, mDir.filePath(".Alps.vyop-replaced-XyZ789")));
    mApp->HandleNew(true);
    mApp->HandleOpen(package);
    EXPECT_TRUE(mMessages.isEmpty()) << qPrintable(mMessages.join('\n'));
    ASSERT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(mApp->MainWindows().first()->GetProjectFolder(), package);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath(".Alps.vyop-replaced-XyZ789")));
}

// A package saves and reopens under every name the disk takes, up to its
// 255 bytes, in any script: Save As, then File > Save over it on disks with
// and without the atomic exchange, the old package left half-removed each
// time; the opening finishes that, so nothing is left beside the package.
TEST_F(RealWindows, APackageSavesAndReopensUnderAnyNameTheDiskTakes)
{
    const QStringList names = {
        "Alps.vyop",
        test::PackageNameOfBytes(239, "Alps ", "a"),
        test::PackageNameOfBytes(240, "Alps ", "a"),
        test::PackageNameOfBytes(241, "Alps ", "a"),
        test::PackageNameOfBytes(250, "Alps ", "a"),
        test::PackageNameOfBytes(255, "Alps ", "a"),
        test::PackageNameOfBytes(255, "", QString::fromUtf8("\u00E9")), // é, 2 bytes
        // 3 and 4 bytes a character, from each offset: a cut anywhere may meet one half-way.
        test::PackageNameOfBytes(255, "", QString::fromUtf8("\u65E5")), // 日
        test::PackageNameOfBytes(255, "x", QString::fromUtf8("\u65E5")),
        test::PackageNameOfBytes(255, "xy", QString::fromUtf8("\u65E5")),
        test::PackageNameOfBytes(255, "x", QString::fromUtf8("\U0001F5FA")), // 🗺
        test::PackageNameOfBytes(255, "xyz", QString::fromUtf8("\U0001F5FA")),
    };
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const std::string what = std::to_string(name.toUtf8().size()) + " bytes: " + name.toStdString();
        const QString folder = mDir.filePath(QStringLiteral("case %1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString package = folder + "/" + name;
        MainWindow* window = Real(mApp->HandleNew(true));
        test::AnswerFileDialog(package, window);
        EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSaveAs"), window)) << what;
        ASSERT_TRUE(mMessages.isEmpty()) << what << ": " << mMessages.join('\n').toStdString();
        ASSERT_TRUE(QFileInfo(package + "/xml_data.vyo").isFile()) << what;
        EXPECT_EQ(test::Entries(folder), QStringList { name }) << what;

        for (const bool twoStep : { false, true }) {
            const std::string where = what + (twoStep ? ", without the atomic exchange" : ", with the exchange");
            {
                test::HeldRemoval held;
                ProjectTestSeams::SetDisk({ twoStep, false });
                window->SetDirtyFlag(true);
                EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window)) << where;
                ProjectTestSeams::SetDisk({});
                ASSERT_TRUE(mMessages.isEmpty()) << where << ": " << mMessages.join('\n').toStdString();
                EXPECT_FALSE(window->GetDirtyFlag()) << where;
                ASSERT_TRUE(held.WaitUntilHeld()) << where;
                EXPECT_FALSE(ProjectPackageWriter::WaitForRemovals(std::chrono::milliseconds(0))) << where;
            }
            EXPECT_EQ(test::Entries(folder).size(), 2) << where;
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            ProjectWindow* reopened = mApp->HandleNew(true);
            mApp->HandleOpen(package);
            ASSERT_TRUE(mMessages.isEmpty()) << where << ": " << mMessages.join('\n').toStdString();
            ASSERT_EQ(reopened->GetProjectFolder(), package) << where;
            EXPECT_EQ(test::Entries(folder), QStringList { name }) << where;
            window = Real(reopened);
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RealWindows, TheWindowMenuShowsAnAmpersandInAName)
{
    SavedPackage("Rock & Roll.vyop");
    QMenu* menu = mApp->MenuBar().WindowMenu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    // Doubled, as a menu shows a single "&" as the underline of the next letter.
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Rock && Roll.vyop"));
}

TEST_F(RealWindows, WindowsHaveTitlesTheProgramsIconAndNoMaximiseButtonOnTheProjectWindow)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    SplashWindow* splash = SplashWindow::Instance();
    splash->SetPage(1);
    const std::pair<QWidget*, const char*> titled[] = {
        { IconChoiceWindow::Instance(), "Choose Icon" },
        { FitImageDialog::Instance(), "Fit Map" },
        { splash, "About Voyent Zozovo Vor" },
    };
    for (const auto& [widget, title] : titled)
        EXPECT_EQ(widget->windowTitle(), QString::fromUtf8(title));
    splash->close();
}

TEST_F(RealWindows, ChangeMapOffersEveryImageFileExtensionThatCanBeRead)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    QStringList filters;
    test::AnswerNextDialog([&filters](QDialog* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            filters = files->nameFilters();
        dialog->reject();
    });
    window->LoadBackdropButton()->click();
    ASSERT_EQ(filters.size(), 1);
    for (const char* pattern : { "*.jpeg", "*.jpg", "*.jpe", "*.jfif", "*.bmp", "*.tif", "*.tiff", "*.gif", "*.png" })
        EXPECT_TRUE(filters.first().contains(QString::fromUtf8(pattern) + u' ')
            || filters.first().contains(QString::fromUtf8(pattern) + u')'))
            << pattern;
}

TEST_F(RealWindows, TheWholeWindowWithItsMenuBarFitsTheScreen)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    const QRect available = window->screen()->availableGeometry();
    for (const char* format : { "NTSC", "1080p", "PAL" }) {
        window->SetVideoFormat(QString::fromUtf8(format));
        QCoreApplication::processEvents();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << format << ": window " << window->frameGeometry().height() << " high at " << window->frameGeometry().y()
            << " on a usable area " << available.height() << " high";
        // The timeline and the duration line are inside the window.
        EXPECT_LE(window->EffectViewer()->geometry().bottom(), window->centralWidget()->height());
        EXPECT_LT(window->MovieLengthText()->y(), window->centralWidget()->height());
    }
}

TEST_F(RealWindows, ALayerNameStillBeingTypedIsSavedByCtrlSAndAskedAboutByCtrlW)
{
    // A shortcut leaves the keyboard focus in the field being typed in.
    MainWindow* window = Real(mApp->HandleNew(true));
    const QString package = mDir.filePath("Named.vyop");
    test::AnswerFileDialog(package, window);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    LayerNameEditor* field = window->EffectViewer()->LayerNameEdit();
    const std::shared_ptr<Layer> layer = window->Movie()->Layers().front();
    field->SetLayer(layer);
    field->StartEdit();
    QTest::keyClicks(field, "Coast & Harbour");
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(test::ReadFile(package + "/xml_data.vyo").contains("name=\"Coast &amp; Harbour\""));
    EXPECT_FALSE(window->GetDirtyFlag());

    // The save dialog has closed; the window is the active one again.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->SetLayer(layer);
    field->StartEdit();
    QTest::keyClicks(field, "Bay");
    int asked = 0;
    QObject scope;
    test::AnswerMessageBox("Cancel", &scope, &asked);
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(layer->mName, "Bay");
    EXPECT_TRUE(window->isVisible());
    window->SetDirtyFlag(false);
}
