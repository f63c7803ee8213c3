#include "app/MainMenuBar.h"
#include "app/RecentItemMenu.h"
#include "controls/ActionCancelButtons.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/CustomFormatWindow.h"
#include "persistence/Prefs.h"
#include "tests/app/AppFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace vy;
using namespace vy::test;

namespace {
QStringList Captions(QMenu* menu)
{
    QStringList list;
    for (QAction* action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

QAction* Entry(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}
} // namespace

using AppPreferences = AppFixture;

TEST_F(AppPreferences, AFirstRunStartsWithTheDefaultsAndWritesThemAtQuit)
{
    mApp->LoadPreferences();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QStringLiteral("NTSC"));
    EXPECT_EQ(Prefs::GetString("Version"), QStringLiteral("2.9.1"));
    EXPECT_EQ(mApp->RecentItems().Count(), 0);
    EXPECT_EQ(mApp->MenuBar().FormatMenu()->actions().size(), 8);
    EXPECT_FALSE(QFile::exists(Prefs::GetPrefsFile(false)));

    mApp->Event_Close();
    const QString file = mDir.filePath("config/Voyent Zozovo Vor prefs/preferences");
    ASSERT_TRUE(QFile::exists(file));

    Prefs::Reset();
    Prefs::LoadPreferences();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QStringLiteral("NTSC"));
    EXPECT_EQ(Prefs::GetString("Version"), QStringLiteral("2.9.1"));
    EXPECT_TRUE(Prefs::HasKey("RecentItems"));
}

TEST_F(AppPreferences, OpenRecentTravelsBetweenRunsWithoutVanishedPackages)
{
    QDir(mDir.path()).mkpath("Kept.vyop");
    QDir(mDir.path()).mkpath("Gone.vyop");
    mApp->LoadPreferences();
    mApp->RecentItems().AddItem(mDir.filePath("Gone.vyop"));
    mApp->RecentItems().AddItem(mDir.filePath("Kept.vyop"));
    mApp->Event_Close();
    QDir(mDir.filePath("Gone.vyop")).removeRecursively();

    // The next run.
    mApp.reset();
    Prefs::Reset();
    SetUp();
    mApp->LoadPreferences();
    ASSERT_EQ(mApp->RecentItems().Count(), 1);
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), mDir.filePath("Kept.vyop"));
    EXPECT_EQ(Captions(mApp->MenuBar().FileOpenRecent()), QStringList({ "Kept", "-", "Clear Menu" }));
}

TEST_F(AppPreferences, CustomFormatsStandAboveTheBuiltInOnesInAllThreeLists)
{
    VideoFormatRegistry stored;
    stored.SetPreferenceWriter({});
    stored.AddOrAlterCustomVideoFormat(VideoFormat::Create("Postcard", 640, 480, 30));
    stored.AddOrAlterCustomVideoFormat(VideoFormat::Create("R&D", 800, 600, 25));
    Prefs::Set("CustomFormats", false, Dictionary::FromDictionary(stored.ToPreferenceDictionary()));

    mApp->LoadPreferences();
    QMenu* format = mApp->MenuBar().FormatMenu();
    const QStringList captions = Captions(format);
    ASSERT_EQ(captions.size(), 10);
    EXPECT_EQ(captions.at(2), QStringLiteral("&NTSC (North America + Japan)"));
    const QStringList custom = captions.mid(0, 2);
    EXPECT_TRUE(custom.contains("Postcard") && custom.contains("R&&D"));
    EXPECT_EQ(Captions(mApp->MenuBar().FormatEditCustomFormat()), custom);
    EXPECT_EQ(Captions(mApp->MenuBar().FormatRemoveCustomFormat()), custom);

    mApp->UpdateFormatMenuItems();
    mApp->UpdateFormatMenuItems();
    EXPECT_EQ(Captions(format), captions);
    EXPECT_EQ(Captions(mApp->MenuBar().FormatEditCustomFormat()), custom);
}

TEST_F(AppPreferences, ACustomFormatEntryAppliesToTheFrontWindowAndRemovingItMovesItsWindows)
{
    mApp->LoadPreferences();
    mApp->Formats().AddOrAlterCustomVideoFormat(VideoFormat::Create("Postcard", 640, 480, 30));
    mApp->UpdateFormatMenuItems();
    FakeProjectWindow* back = NewWindow();
    FakeProjectWindow* front = NewWindow();

    Entry(mApp->MenuBar().FormatMenu(), "Postcard")->trigger();
    EXPECT_EQ(front->GetVideoFormatName(), QStringLiteral("Postcard"));
    EXPECT_EQ(back->GetVideoFormatName(), QStringLiteral("NTSC"));

    back->SetVideoFormat(QStringLiteral("PAL"));
    Entry(mApp->MenuBar().FormatRemoveCustomFormat(), "Postcard")->trigger();
    EXPECT_FALSE(mApp->Formats().VideoFormatNameExists("Postcard", false));
    EXPECT_EQ(front->GetVideoFormatName(), QStringLiteral("NTSC"));
    EXPECT_EQ(back->GetVideoFormatName(), QStringLiteral("PAL"));
    EXPECT_EQ(mApp->MenuBar().FormatMenu()->actions().size(), 8);
    EXPECT_TRUE(mApp->MenuBar().FormatRemoveCustomFormat()->actions().isEmpty());
    EXPECT_FALSE(Prefs::GetDictionary("CustomFormats")->HasKey("Postcard"));
}

TEST_F(AppPreferences, AddCustomFormatWithoutAWindowFilesTheFormatAndLeavesWindowsAlone)
{
    mApp->LoadPreferences();
    FakeProjectWindow* window = NewWindow();
    QString shownName;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CustomFormatWindow*>(widget); dialog && dialog->isVisible()) {
                shownName = dialog->NameField()->text();
                dialog->NameField()->setText(QStringLiteral("Postcard"));
                dialog->WidthField()->setText(QStringLiteral("640"));
                dialog->HeightField()->setText(QStringLiteral("480"));
                dialog->FPSField()->setText(QStringLiteral("30"));
                dialog->ActionCancelButtons1()->ActionButton()->click();
            }
    });
    EXPECT_FALSE(mApp->MenuBar().Dispatch(QStringLiteral("FormatAddCustomFormat"), nullptr));
    EXPECT_EQ(shownName, QStringLiteral("Custom Format"));
    ASSERT_TRUE(mApp->Formats().VideoFormatNameExists(QStringLiteral("Postcard"), false));
    EXPECT_EQ(Captions(mApp->MenuBar().FormatMenu()).first(), QStringLiteral("Postcard"));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("NTSC"));
}
