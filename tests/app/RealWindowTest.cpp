#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "app/RecentItemMenu.h"
#include "app/WindowMenuItem.h"
#include "persistence/Prefs.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace vy;

namespace {
// The application with real project windows, its preferences and messages kept to the test.
class RealWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        Prefs::Reset();
        Prefs::SetBaseFolder(mDir.filePath("config"));
        SetMessageDialogHandler([this](const MessageDialogRequest& request) {
            mMessages << request.mMessage;
            return MessageDialogResult::Action;
        });
        mApp = std::make_unique<App>(
            []() -> std::unique_ptr<ProjectWindow> { return std::make_unique<MainWindowProjectWindow>(); });
        mApp->LoadPreferences();
    }
    void TearDown() override
    {
        mApp.reset();
        SetMessageDialogHandler({});
        Prefs::Reset();
        Prefs::SetBaseFolder(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static MainWindow* Real(ProjectWindow* window) { return static_cast<MainWindowProjectWindow*>(window)->Window(); }
    QString SavedPackage(const QString& name)
    {
        MainWindow* window = Real(mApp->HandleNew(true));
        const QString package = mDir.filePath(name);
        window->mAskSavePackage = [package](const QString&) { return package; };
        EXPECT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSaveAs"), window));
        EXPECT_TRUE(QFile::exists(package + "/xml_data.vyo"));
        return package;
    }

    QTemporaryDir mDir;
    std::unique_ptr<App> mApp;
    QStringList mMessages;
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
    auto checked = [format] {
        QStringList names;
        for (QAction* item : format->actions())
            if (item->isChecked())
                names << item->objectName();
        return names;
    };
    window->SetVideoFormat(QStringLiteral("PAL"));
    window->UpdateCheckmarkInFormatMenu();
    EXPECT_EQ(checked(), QStringList{"FormatPAL"});
    window->SetVideoFormat(QStringLiteral("Nowhere"));
    window->UpdateCheckmarkInFormatMenu();
    EXPECT_TRUE(checked().isEmpty());
}
