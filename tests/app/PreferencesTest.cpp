/*
 * Checks that the application's preferences carry over from one run to the next: the defaults on a
 * first run, the Open Recent list, custom video formats in the Format menus, and what happens when
 * the save at quit fails. Each test uses the application AppFixture builds. Preferences are loaded
 * with LoadPreferences and written by Event_Close or File > Quit. StartTheNextRun rebuilds the
 * application so that the file on disk is what gets read back. The two helpers read menus by
 * caption, with a separator shown as "-".
 */
#include "app/MainMenuBar.h"
#include "app/RecentItemMenu.h"
#include "controls/ActionCancelButtons.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/CustomFormatWindow.h"
#include "persistence/PersistenceTestSeams.h"
#include "persistence/Prefs.h"
#include "platform/NativePath.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InjectedWriteFailure.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <sys/stat.h>

using namespace vy;
using namespace vy::test;

namespace {
// Lists a menu's captions in order, writing "-" for each separator, so that a whole menu can be
// compared with one QStringList.
QStringList Captions(QMenu* menu)
{
    QStringList list;
    for (QAction* action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

// Returns the first action whose text equals the caption exactly, including any "&" mnemonic
// marks, or null when none matches.
QAction* Entry(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}
} // namespace

class AppPreferences : public AppFixture
{
protected:
    // A new application in the same home reads the preferences the last one left.
    void StartTheNextRun()
    {
        mApp.reset();
        // The cached preferences are dropped after the old application is gone and before SetUp,
        // so the new LoadPreferences reads them from the file the last Event_Close wrote and not
        // from memory.
        PersistenceTestSeams::DropPreferences();
        SetUp();
        mApp->LoadPreferences();
    }
};

TEST_F(AppPreferences, AFirstRunStartsWithTheDefaultsAndWritesThemAtQuit)
{
    mApp->LoadPreferences();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QStringLiteral("NTSC"));
    EXPECT_EQ(Prefs::GetString("Version"), QStringLiteral("2.9.1"));
    EXPECT_EQ(mApp->RecentItems().Count(), 0);
    EXPECT_EQ(mApp->MenuBar().FormatMenu()->actions().size(), 8);
    // Loading alone writes nothing; the file appears only when the application closes.
    EXPECT_FALSE(QFile::exists(Prefs::GetPrefsFile(false)));

    mApp->Event_Close();
    const QString file = mDir.filePath("config/Voyent Zozovo Vor prefs/preferences");
    ASSERT_TRUE(QFile::exists(file));

    // Reloading straight from the file shows that the defaults were written, and that a
    // RecentItems key was written even though the list is empty.
    PersistenceTestSeams::DropPreferences();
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
    // The package is removed after the save, so the stored list still names it and only the next
    // run's loading can drop it.
    QDir(mDir.filePath("Gone.vyop")).removeRecursively();

    StartTheNextRun();
    ASSERT_EQ(mApp->RecentItems().Count(), 1);
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), mDir.filePath("Kept.vyop"));
    // The caption is the package name without its extension, and Clear Menu follows a separator.
    EXPECT_EQ(Captions(mApp->MenuBar().FileOpenRecent()), QStringList({ "Kept", "-", "Clear Menu" }));
}

// The preferences are UTF-8 text: a package whose path is not UTF-8 stays in
// Open Recent for the session only, and the file names no path it cannot give back.
TEST_F(AppPreferences, OpenRecentKeepsAPathThatIsNotUtf8ForTheSessionOnly)
{
    // The folder names carry a lone byte that is not valid UTF-8, so they are made with mkdir on
    // raw bytes rather than through a QString path.
    const QByteArray folder = QFile::encodeName(mDir.path()) + "/caf\xE9 folder";
    const QByteArray latin1 = folder + "/inside\xE9.vyop";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    QDir(mDir.path()).mkpath("Kept.vyop");
    mApp->LoadPreferences();
    mApp->RecentItems().AddItem(mDir.filePath("Kept.vyop"));
    mApp->RecentItems().AddItem(NativePath::Decode(latin1));
    EXPECT_EQ(Captions(mApp->MenuBar().FileOpenRecent()),
        QStringList({ QString::fromUtf8("inside\uFFFD"), "Kept", "-", "Clear Menu" }));
    // Within the session the entry still encodes back to the exact bytes on disk.
    EXPECT_EQ(NativePath::Encode(mApp->RecentItems().GetFolderItem(0)), latin1);
    mApp->Event_Close();

    const QByteArray stored = test::ReadFile(Prefs::GetPrefsFile(false));
    ASSERT_TRUE(stored.contains("Kept.vyop"));
    // The saved file leaves that entry out rather than store a path that would not come back the
    // same. The round trip through QString checks that the whole file stays valid UTF-8.
    EXPECT_FALSE(stored.contains("inside")) << stored.constData();
    EXPECT_EQ(QString::fromUtf8(stored).toUtf8(), stored);

    StartTheNextRun();
    ASSERT_EQ(mApp->RecentItems().Count(), 1);
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), mDir.filePath("Kept.vyop"));
    ::rmdir(latin1.constData());
    ::rmdir(folder.constData());
}

TEST_F(AppPreferences, CustomFormatsStandAboveTheBuiltInOnesInAllThreeLists)
{
    // A separate registry only builds the dictionary stored under CustomFormats before loading, as
    // an earlier run's save would have.
    VideoFormatRegistry stored { nullptr };
    stored.AddOrAlterCustomVideoFormat(VideoFormat::Create("Postcard", 640, 480, 30));
    stored.AddOrAlterCustomVideoFormat(VideoFormat::Create("R&D", 800, 600, 25));
    Prefs::Set("CustomFormats", Dictionary::FromDictionary(stored.ToPreferenceDictionary()));

    mApp->LoadPreferences();
    QMenu* format = mApp->MenuBar().FormatMenu();
    const QStringList captions = Captions(format);
    ASSERT_EQ(captions.size(), 10);
    // With two custom entries above them, the menu holds 10 captions instead of 8, and the first
    // built-in entry moves to index 2.
    EXPECT_EQ(captions.at(2), QStringLiteral("&NTSC (North America + Japan)"));
    const QStringList custom = captions.mid(0, 2);
    // The order of the two custom formats is not checked. The ampersand of R&D is doubled in the
    // caption so that the menu shows it rather than taking it as a mnemonic.
    EXPECT_TRUE(custom.contains("Postcard") && custom.contains("R&&D"));
    EXPECT_EQ(Captions(mApp->MenuBar().FormatEditCustomFormat()), custom);
    EXPECT_EQ(Captions(mApp->MenuBar().FormatRemoveCustomFormat()), custom);

    // Rebuilding the menus twice must neither duplicate nor drop entries.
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

    // Choosing the format changes only the front window, which is the one created last.
    Entry(mApp->MenuBar().FormatMenu(), "Postcard")->trigger();
    EXPECT_EQ(front->GetVideoFormatName(), QStringLiteral("Postcard"));
    EXPECT_EQ(back->GetVideoFormatName(), QStringLiteral("NTSC"));

    back->SetVideoFormat(QStringLiteral("PAL"));
    // Removing the format puts a window that used it back to NTSC and leaves a window in another
    // format alone. The entry also leaves both menus and the stored CustomFormats dictionary.
    Entry(mApp->MenuBar().FormatRemoveCustomFormat(), "Postcard")->trigger();
    EXPECT_FALSE(mApp->Formats().VideoFormatNameExists("Postcard", false));
    EXPECT_EQ(front->GetVideoFormatName(), QStringLiteral("NTSC"));
    EXPECT_EQ(back->GetVideoFormatName(), QStringLiteral("PAL"));
    EXPECT_EQ(mApp->MenuBar().FormatMenu()->actions().size(), 8);
    EXPECT_TRUE(mApp->MenuBar().FormatRemoveCustomFormat()->actions().isEmpty());
    EXPECT_FALSE(Prefs::GetDictionary("CustomFormats")->HasKey("Postcard"));
}

// Add Custom Format opens the dialog for no window (the fields show the
// fallback format); the new format is filed and taken by the front project
// window, whether or not the dialog was activated before OK.
TEST_F(AppPreferences, AddCustomFormatFilesTheFormatAndTheFrontWindowTakesIt)
{
    mApp->LoadPreferences();
    FakeProjectWindow* window = NewWindow();
    QString shownName;
    // The zero-delay timer fires only once an event loop runs, which here happens while Dispatch
    // shows the dialog. It records the name the dialog showed first, fills in the fields and
    // presses OK.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CustomFormatWindow*>(widget); dialog && dialog->isVisible()) {
                shownName = dialog->NameField()->text();
                dialog->NameField()->setText(QStringLiteral("Postcard"));
                dialog->WidthField()->setText(QStringLiteral("640"));
                dialog->HeightField()->setText(QStringLiteral("480"));
                dialog->FPSField()->setText(QStringLiteral("30"));
                dialog->OKCancelButtons()->ActionButton()->click();
            }
    });
    EXPECT_FALSE(mApp->MenuBar().Dispatch(QStringLiteral("FormatAddCustomFormat"), nullptr));
    EXPECT_EQ(shownName, QStringLiteral("Custom Format"));
    ASSERT_TRUE(mApp->Formats().VideoFormatNameExists(QStringLiteral("Postcard"), false));
    EXPECT_EQ(Captions(mApp->MenuBar().FormatMenu()).first(), QStringLiteral("Postcard"));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("Postcard"));
}

// File > Quit when the preferences cannot be written: one message naming the
// cause, and the program quits all the same; the file of the last good save
// stays as it was.
TEST_F(AppPreferences, AFailedSaveAtQuitSaysWhyOnceAndTheQuitGoesOn)
{
    // Each case has a step run on the preferences folder and the cause the message must name. An
    // empty cause means the save succeeds and no message is expected.
    struct Case
    {
        const char* name;
        std::function<void(const QString& folder)> prepare;
        QString cause;
    };
    const QString folder = mDir.filePath("config/Voyent Zozovo Vor prefs");
    const Case cases[] = {
        { "a writable folder", [](const QString&) {}, QString() },
        { "a plain file in the folder's place",
            [](const QString& folder) {
                QDir(folder).removeRecursively();
                // Opening a QFile for writing creates an empty plain file where the folder was.
                QFile file(folder);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            "\"" + folder + "\" is not a folder" },
        { "a link to a pipe in the file's place",
            [](const QString& folder) {
                // The pipe lies beside the folder, and a symbolic link to it takes the preferences
                // file's place.
                const QString pipe = QFileInfo(folder).absolutePath() + "/pipe";
                ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
                QFile::remove(folder + "/preferences");
                ASSERT_TRUE(QFile::link(pipe, folder + "/preferences"));
            },
            "\"" + folder + "/preferences\" leads to a folder, a device or a pipe, not to a plain file" },
        { "a full disk", [](const QString&) {}, "The disk is full" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh config folder that holds a 14-byte preferences file
        // standing for the last good save.
        QDir(mDir.filePath("config")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile last(folder + "/preferences");
            ASSERT_TRUE(last.open(QIODevice::WriteOnly) && last.write("last good save") == 14);
        }
        c.prepare(folder);
        mApp->LoadPreferences();
        NewWindow();
        mRequests.clear();
        {
            // File > Quit chosen while the event loop runs, which the quit then ends.
            test::InjectedWriteFailure full(c.cause == "The disk is full" ? 0 : -1);
            // The quit is triggered from inside exec, so closing the windows and saving happen
            // while the loop runs, and the quit ends the loop with 0.
            QTimer::singleShot(0, mApp.get(), [this] { mApp->MenuBar().Item("FileQuit")->trigger(); });
            // If the quit never ends the loop, this guard exits it with 1 after 10 seconds, so the
            // expectation fails instead of hanging.
            QTimer stuck;
            stuck.setSingleShot(true);
            QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            stuck.start(10000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
        }
        EXPECT_TRUE(mApp->MainWindows().isEmpty());
        // The application's own end of the event loop saves no second time.
        mApp->Event_Close();
        if (c.cause.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        } else {
            // Exactly one message is expected; a second one would be joined with the separator and
            // fail the comparison.
            EXPECT_EQ(Messages().join("\n---\n").toStdString(),
                ("The preferences could not be saved: " + c.cause
                    + ". Changes made in this session to the custom formats, the Open Recent list and the chosen "
                      "format are lost.")
                    .toStdString());
            // The size check is skipped where no plain file stands at that path, as when a file
            // took the folder's place.
            if (QFileInfo(folder + "/preferences").isFile()) {
                EXPECT_EQ(QFile(folder + "/preferences").size(), 14);
            }
        }
        // Tearing down and setting up again gives the next case a new application.
        TearDown();
        SetUp();
    }
}
