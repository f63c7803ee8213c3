/*
 * Drives FolderItemBrowser end to end over a real temporary tree. Each test builds a browser with
 * the project types registered, runs it modally through Ask, and checks from inside a zero-delay
 * timer what the list, the history, the path popup, the reason line and the Beeped signal show.
 * BrowserTree builds the tree in SetUp, routes user messages into mMessages, and undoes both in
 * TearDown. TearDown restores the locked folder's mode before removing the tree. ActAsNobody drops
 * root's effective user so that permission failures also happen under root, and names that are not
 * UTF-8 are made and removed by their bytes with POSIX calls and std::filesystem.
 */
#include "browser/FolderItemBrowser.h"
#include "browser/FullPathWindow.h"
#include "browser/UberButton.h"
#include "controls/ActionCancelButtons.h"
#include "platform/NativePath.h"
#include "platform/UserMessage.h"
#include "stock/StockPictures.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vy;

namespace {

// Root bypasses permissions: while one of these lives, the process acts as
// "nobody", so an unreadable folder is unreadable for the test too.
class ActAsNobody
{
public:
    // Only root switches; for any other user mSwitched stays false and the destructor does
    // nothing.
    ActAsNobody()
        : mWasRoot(::geteuid() == 0)
    {
        if (mWasRoot)
            mSwitched = ::seteuid(65534) == 0;
    }
    ~ActAsNobody()
    {
        if (mSwitched)
            (void)::seteuid(0);
    }
    // False only when root could not switch: a test that asserts Ready then fails, instead of
    // running its permission checks as root, where they would not hold.
    bool Ready() const { return !mWasRoot || mSwitched; }

private:
    bool mWasRoot;
    bool mSwitched = false;
};

// A path QFile can open read-write gets only its modification time set. Any other path, a folder
// included, goes through utimensat, which sets access and modification time alike.
void SetTime(const QString& path, const QDateTime& when)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(when, QFileDevice::FileModificationTime);
    else {
        // Folders cannot be opened as files: set their time through the path.
        struct timespec times[2] = { { when.toSecsSinceEpoch(), 0 }, { when.toSecsSinceEpoch(), 0 } };
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
}

// A temporary tree:
//   tree/Alps.vyop/xml_data.vyo   a package
//   tree/Trips/Inner/             folders
//   tree/data.VYO                 a data file, extension in capitals
//   tree/notes.txt                a plain file
//   tree/.secret.vyop             a hidden file
//   tree/Gone.vyop -> missing     a broken link with a registered name
//   tree/dangling -> missing      a broken link
//   tree/Locked/                  a folder nobody may read
class BrowserTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ::chmod(QFile::encodeName(mDir.path()).constData(), 0755);
        mTree = mDir.filePath("tree");
        ASSERT_TRUE(test::WriteFile(Path("Alps.vyop/xml_data.vyo"), "<VoyentEffectDoc/>"));
        ASSERT_TRUE(QDir().mkpath(Path("Trips/Inner")));
        // Locked gets a child, Deep, so a path inside it can be dropped later.
        ASSERT_TRUE(QDir().mkpath(Path("Locked/Deep")));
        ASSERT_TRUE(test::WriteFile(Path("data.VYO"), "x"));
        ASSERT_TRUE(test::WriteFile(Path("notes.txt"), "x"));
        ASSERT_TRUE(test::WriteFile(Path(".secret.vyop"), "x"));
        ASSERT_TRUE(QFile::link(Path("missing"), Path("Gone.vyop")));
        ASSERT_TRUE(QFile::link(Path("missing"), Path("dangling")));
        ::chmod(QFile::encodeName(Path("Locked")).constData(), 0);
        // Text the browser would show the user is recorded, so the tests can check it.
        SetUserMessageHandler([this](const QString& text) { mMessages << text; });
    }
    void TearDown() override
    {
        // The handler captures this, so it is cleared before the fixture goes.
        SetUserMessageHandler({});
        ::chmod(QFile::encodeName(Path("Locked")).constData(), 0755);
        // Qt's own removal passes over names that are not UTF-8.
        std::error_code ignored;
        // The error_code overload reports failure instead of throwing, and the result is ignored.
        std::filesystem::remove_all(QFile::encodeName(mTree).toStdString(), ignored);
    }

    QString Path(const QString& relative) const { return mTree + '/' + relative; }

    // A browser with the project types registered, as File > Open makes it.
    std::unique_ptr<FolderItemBrowser> NewBrowser(const QStringList& recent = {})
    {
        // The browser gets the recent projects list; without the two registrations below only
        // folders and plain files would be known to it.
        auto browser = std::make_unique<FolderItemBrowser>(recent);
        browser->AddRegisteredFileType(VoyentFileTypes::VoyentEffectProject(), vyop_image());
        browser->AddRegisteredFileType(VoyentFileTypes::VoyentEffectFile(), vyop_image());
        // The spy is remade with each browser, so Beeps counts only the beeps of the browser made
        // last.
        mBeeps = std::make_unique<QSignalSpy>(browser.get(), &FolderItemBrowser::Beeped);
        return browser;
    }

    // Runs the browser modally on the start folder; the step acts while it is up.
    static QString Ask(FolderItemBrowser& browser, const QString& start, std::function<void()> step)
    {
        // A zero-delay shot fires once the modal loop runs, so step sees the browser shown and
        // listed. With the browser as context, the shot is dropped if the browser goes first.
        QTimer::singleShot(0, &browser, [&browser, step] {
            step();
            // A step that chose an item or cancelled has already closed the browser; otherwise
            // reject ends the modal run so Ask returns.
            if (browser.isVisible())
                browser.reject();
        });
        // Returns the chosen path; the tests expect it empty after a reject or a cancel.
        return browser.AskUserForFolderItem(start);
    }

    // Column 0 texts in the order the view shows them, so sorting can be checked.
    static QStringList Names(const FolderItemBrowser& browser)
    {
        QStringList names;
        for (int row = 0; row < browser.FolderView()->topLevelItemCount(); ++row)
            names << browser.FolderView()->topLevelItem(row)->text(0);
        return names;
    }
    static QTreeWidgetItem* Row(const FolderItemBrowser& browser, const QString& name)
    {
        const auto found = browser.FolderView()->findItems(name, Qt::MatchExactly, 0);
        // value(0) gives a null pointer when no row matches.
        return found.value(0);
    }
    static void Select(FolderItemBrowser& browser, const QString& name)
    {
        QTreeWidgetItem* row = Row(browser, name);
        // An ASSERT in a void helper returns only from Select; the caller goes on, and its own
        // checks then fail.
        ASSERT_TRUE(row) << qPrintable(name);
        browser.FolderView()->setCurrentItem(row);
    }
    static void Enter(FolderItemBrowser& browser, const QString& name)
    {
        Select(browser, name);
        // OpenFolderItem acts on the current row: the tests below show it entering a folder and
        // choosing a package or data file.
        browser.OpenFolderItem();
    }
    static QImage RowIcon(const FolderItemBrowser& browser, const QString& name)
    {
        QTreeWidgetItem* row = Row(browser, name);
        // Both sides are drawn at 16 by 16 in one format, so equal icons compare equal pixel for
        // pixel; a missing row gives a null image.
        return row ? row->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   : QImage();
    }
    static QImage Expected(const PicturePtr& picture)
    {
        return picture->ToArgb().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    int Beeps() const { return int(mBeeps->count()); }

    QTemporaryDir mDir;
    QString mTree;
    QStringList mMessages;
    std::unique_ptr<QSignalSpy> mBeeps;
};

} // namespace

TEST_F(BrowserTree, ListsPackagesAndFoldersWithTheirIconsAndLeavesOutTheRest)
{
    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        QStringList names = Names(*browser);
        names.sort(Qt::CaseInsensitive);
        // With types registered, notes.txt, dangling and .secret.vyop are left out; Gone.vyop
        // stays because its name has a registered extension, though it is a broken link.
        EXPECT_EQ(names, QStringList({ "Alps.vyop", "data.VYO", "Gone.vyop", "Locked", "Trips" }));

        const QImage project = Expected(UberFileType(VoyentFileTypes::VoyentEffectProject(), vyop_image()).GetImage());
        const QImage plainFile = Expected(UberFileType::MakeListIcon(file_image(), file_mask()));
        EXPECT_EQ(RowIcon(*browser, "Alps.vyop"), project);
        // data.VYO gets the project icon: its extension is matched regardless of case.
        EXPECT_EQ(RowIcon(*browser, "data.VYO"), project);
        // The broken link gets the plain file icon, not the project one.
        EXPECT_EQ(RowIcon(*browser, "Gone.vyop"), plainFile);
        EXPECT_NE(RowIcon(*browser, "Trips"), plainFile);
        // An unreadable folder still gets the folder icon.
        EXPECT_EQ(RowIcon(*browser, "Trips"), RowIcon(*browser, "Locked"));

        // A broken link has no date; the others show theirs.
        EXPECT_TRUE(Row(*browser, "Gone.vyop")->text(1).isEmpty());
        EXPECT_FALSE(Row(*browser, "Trips")->text(1).isEmpty());
        // A row leads to its item.
        Enter(*browser, "Trips");
        EXPECT_EQ(browser->GetCurrentFolder(), Path("Trips"));
    });
    // Counted after Ask returns: nothing in the step beeped.
    EXPECT_EQ(Beeps(), 0);

    auto withHidden = NewBrowser();
    // Set before Ask, so the first listing already includes names starting with a dot.
    withHidden->mShowInvisibles = true;
    Ask(*withHidden, mTree, [&] { EXPECT_TRUE(Row(*withHidden, ".secret.vyop")); });

    // Without registered types every visible item is listed, broken links too.
    FolderItemBrowser everything;
    Ask(everything, mTree, [&] {
        QStringList names = Names(everything);
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(
            names, QStringList({ "Alps.vyop", "dangling", "data.VYO", "Gone.vyop", "Locked", "notes.txt", "Trips" }));
        // Open on a plain file does nothing; on a folder it enters.
        Enter(everything, "notes.txt");
        EXPECT_EQ(everything.GetCurrentFolder(), mTree);
        // With no types registered a package is just a folder, so Open enters it.
        Enter(everything, "Alps.vyop");
        EXPECT_EQ(everything.GetCurrentFolder(), Path("Alps.vyop"));
    });
}

TEST_F(BrowserTree, HeadingsSortByNameAndByTimeThenTheOrderTurnsRound)
{
    // Ten days back keeps the times clear of now. The offsets give Trips 100, data.VYO and Locked
    // 200 and Alps.vyop 300 seconds, so only the middle pair ties.
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    SetTime(Path("Alps.vyop"), base.addSecs(300));
    SetTime(Path("Trips"), base.addSecs(100));
    SetTime(Path("data.VYO"), base.addSecs(200));
    ::chmod(QFile::encodeName(Path("Locked")).constData(), 0755);
    SetTime(Path("Locked"), base.addSecs(200));
    ::chmod(QFile::encodeName(Path("Locked")).constData(), 0);

    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        QHeaderView* header = browser->FolderView()->header();
        const auto clickHeading = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        // The first click sorts ascending, regardless of case: data.VYO falls between Alps.vyop
        // and Gone.vyop.
        clickHeading(0);
        EXPECT_EQ(Names(*browser), QStringList({ "Alps.vyop", "data.VYO", "Gone.vyop", "Locked", "Trips" }));
        // A second click on the same heading reverses the order.
        clickHeading(0);
        EXPECT_EQ(Names(*browser), QStringList({ "Trips", "Locked", "Gone.vyop", "data.VYO", "Alps.vyop" }));

        // By time: the link without a date first; equal times keep to each other.
        clickHeading(1);
        const QStringList byTime = Names(*browser);
        ASSERT_EQ(byTime.size(), 5);
        EXPECT_EQ(byTime.first(), "Gone.vyop");
        EXPECT_EQ(byTime.at(1), "Trips");
        const QStringList middle = { byTime.at(2), byTime.at(3) };
        EXPECT_TRUE(middle.contains("data.VYO") && middle.contains("Locked"));
        EXPECT_EQ(byTime.last(), "Alps.vyop");

        // The chosen order holds for the next folder shown.
        Enter(*browser, "Trips");
        // Going up re-reads the tree; Gone.vyop first shows the ascending time sort is still in
        // force.
        browser->UpFolderButton_Action();
        EXPECT_EQ(Names(*browser).first(), "Gone.vyop");
    });
}

// However the file system orders a folder, it is first listed by name, as
// the Name heading sorts it, and no heading shows a sort mark until clicked.
TEST_F(BrowserTree, TheFirstListingIsByName)
{
    const QString many = Path("Many");
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        // Made out of order, so that neither the order made nor its reverse is the order by name.
        const int n = (i * 17) % 40;
        // Odd n starts with a lowercase a and even n with a capital B, so a sort by case would put
        // every B first, while the sort by name puts every a first. For example, n = 17 gives "a
        // Trip 17".
        const QString name = QStringLiteral("%1 Trip %2").arg(QChar(n % 2 ? u'a' : u'B')).arg(n, 2, 10, QChar(u'0'));
        // Where n is not a multiple of 3 the name gets .vyop: n = 17 gives "a Trip 17.vyop", and n
        // = 0 gives "B Trip 00". All are made as folders, so packages and plain folders mix.
        names << name + (n % 3 ? ".vyop" : "");
        ASSERT_TRUE(QDir().mkpath(many + '/' + names.last()));
    }
    QStringList byName = names;
    byName.sort(Qt::CaseInsensitive);
    // Guards against the order of making already being the order by name, which would prove
    // nothing.
    ASSERT_NE(names, byName);

    auto browser = NewBrowser();
    Ask(*browser, many, [&] {
        EXPECT_EQ(Names(*browser), byName) << qPrintable(Names(*browser).join(", "));
        EXPECT_FALSE(browser->FolderView()->header()->isSortIndicatorShown());
        // And again for each folder shown.
        Enter(*browser, byName.at(1));
        browser->UpFolderButton_Action();
        EXPECT_EQ(Names(*browser), byName);
    });
}

// Linux names are bytes: a folder and a package named in Latin-1 (from an old
// disk) are listed with their dates, entered and chosen by their bytes, and
// shown with U+FFFD where a byte is not UTF-8.
TEST_F(BrowserTree, NamesThatAreNotUtf8AreListedEnteredAndChosen)
{
    const QByteArray folder = QFile::encodeName(mTree) + "/Caf\xE9";
    const QByteArray package = folder + "/Gen\xE8ve.vyop";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(package.constData(), 0755), 0);
    // Qt's file classes would make a folder of another name: the data file is made by its bytes.
    const int data = ::open(QByteArray(package + "/xml_data.vyo").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(data, 0);
    ::close(data);
    const QString cafe = QString::fromUtf8("Caf\uFFFD"), geneva = QString::fromUtf8("Gen\uFFFDve.vyop");

    auto browser = NewBrowser();
    const QString chosen = Ask(*browser, mTree, [&] {
        ASSERT_TRUE(Row(*browser, cafe)) << qPrintable(Names(*browser).join(", "));
        // A non-empty date shows the item was read by its bytes, not under another name.
        EXPECT_FALSE(Row(*browser, cafe)->text(1).isEmpty());
        // Listed with the same icon as Trips, that is, as a folder.
        EXPECT_EQ(RowIcon(*browser, cafe), RowIcon(*browser, "Trips"));

        Enter(*browser, cafe);
        EXPECT_EQ(NativePath::Encode(browser->GetCurrentFolder()), folder);
        // Row 0 of the path popup names the folder on show, in its display form.
        EXPECT_EQ(browser->FolderPathPop()->itemText(0), cafe);
        // The package is the folder's only item.
        ASSERT_EQ(Names(*browser), QStringList({ geneva }));
        EXPECT_FALSE(Row(*browser, geneva)->text(1).isEmpty());
        EXPECT_EQ(RowIcon(*browser, geneva),
            Expected(UberFileType(VoyentFileTypes::VoyentEffectProject(), vyop_image()).GetImage()));

        browser->UpFolderButton_Action();
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);
        browser->LastFolderButton_Action();
        // Back after Up must return to the same bytes, so the history keeps paths that are not
        // UTF-8 intact.
        EXPECT_EQ(NativePath::Encode(browser->GetCurrentFolder()), folder);
        // Entering a package chooses it and closes the browser, so Ask returns its path.
        Enter(*browser, geneva);
    });
    EXPECT_EQ(NativePath::Encode(chosen), package);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(BrowserTree, ThePackageIsChosenWhileFoldersAreEntered)
{
    auto browser = NewBrowser();
    const QString chosen = Ask(*browser, mTree, [&] {
        Enter(*browser, "Trips");
        EXPECT_EQ(browser->GetCurrentFolder(), Path("Trips"));
        // The history holds the folders that were left, oldest first.
        EXPECT_EQ(browser->BackHistory(), QStringList({ mTree }));
        browser->LastFolderButton_Action();
        // Open without a selection asks for one and stays.
        browser->OpenCancelButtons()->ActionButton()->click();
        // Exactly one message, recorded by the handler from SetUp.
        EXPECT_EQ(mMessages, QStringList({ "You need to select an item from the list" }));
        EXPECT_TRUE(browser->isVisible());

        QTreeWidgetItem* package = Row(*browser, "Alps.vyop");
        ASSERT_TRUE(package);
        const QRect rect = browser->FolderView()->visualItemRect(package);
        // A real double click: a click, then the second press as a double click.
        QTest::mouseClick(browser->FolderView()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(browser->FolderView()->viewport(), Qt::LeftButton, {}, rect.center());
    });
    // A double click on a package chooses it, giving its full path.
    EXPECT_EQ(chosen, Path("Alps.vyop"));

    auto cancelled = NewBrowser();
    // Selecting alone chooses nothing: Cancel gives an empty result.
    EXPECT_TRUE(Ask(*cancelled, mTree, [&] {
        Select(*cancelled, "Alps.vyop");
        cancelled->OpenCancelButtons()->CancelButton()->click();
    }).isEmpty());
}

TEST_F(BrowserTree, AFolderThatCannotBeReadOnlyBeeps)
{
    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        Enter(*browser, "Trips");
        ActAsNobody nobody;
        ASSERT_TRUE(nobody.Ready());
        // Going up while acting as nobody re-reads the tree as nobody, so the history and listing
        // taken next are what a failure must leave unchanged.
        browser->UpFolderButton_Action();
        ASSERT_EQ(browser->GetCurrentFolder(), mTree);
        const QStringList back = browser->BackHistory();
        const QStringList listed = Names(*browser);

        Enter(*browser, "Locked");
        // One beep and nothing else moves: folder, history and listing stay as they were.
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);
        EXPECT_EQ(browser->BackHistory(), back);
        EXPECT_EQ(Names(*browser), listed);
        // Nor can it be reached by a typed path or a drop of its contents.
        browser->DropItem(Path("Locked/Deep/x"));
        EXPECT_EQ(Beeps(), 2);
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);
    });
}

// The beep alone tells nothing on a desktop whose bell is silent: the reason
// stands under the list until a folder is shown.
TEST_F(BrowserTree, AFolderThatCannotBeShownSaysWhyUnderTheList)
{
    // The config folder does not exist, so no bookmarks file is found and Favorites fails.
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(mDir.filePath("no bookmarks")));
    // The shot is queued before FavoritesMenu_Action opens the path window modally. It fires
    // inside that window's loop, fills the field and presses Return.
    const auto typed = [](FolderItemBrowser& browser, const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* window = qobject_cast<FullPathWindow*>(QApplication::activeModalWidget());
            // An ASSERT here returns only from the lambda.
            ASSERT_TRUE(window);
            window->PathField()->setText(text);
            QTest::keyClick(window->PathField(), Qt::Key_Return);
        });
        browser.FavoritesMenu_Action(QString::fromUtf8("Go to Folder\u2026"));
    };
    struct Case
    {
        const char* name;
        std::function<void(FolderItemBrowser&)> act;
        QString reason;
    };
    // Each case runs on a fresh browser on the tree and must give one beep and exactly this text.
    // The markup-like name checks that the text is shown literally.
    const Case cases[] = {
        { "unreadable folder", [](FolderItemBrowser& b) { Enter(b, "Locked"); },
            "Couldn't open the folder \"Locked\": Permission denied." },
        { "no bookmarks", [](FolderItemBrowser& b) { b.FavoritesMenu_Action("Favorites"); },
            "There is no Favorites folder: no bookmarked folder was found." },
        { "typed file", [&](FolderItemBrowser& b) { typed(b, Path("notes.txt")); }, "\"notes.txt\" is not a folder." },
        { "typed missing folder", [&](FolderItemBrowser& b) { typed(b, Path("Nowhere")); },
            "The folder \"Nowhere\" doesn't exist." },
        { "typed missing folder named like markup", [&](FolderItemBrowser& b) { typed(b, Path("<b>Nowhere")); },
            "The folder \"<b>Nowhere\" doesn't exist." },
        { "typed relative path", [&](FolderItemBrowser& b) { typed(b, "tree/Trips"); },
            "Type the full path of a folder, starting with \"/\"." },
    };
    for (const Case& c : cases) {
        auto browser = NewBrowser();
        Ask(*browser, mTree, [&] {
            QLabel* line = browser->ReasonLine();
            ASSERT_TRUE(line);
            EXPECT_TRUE(line->text().isEmpty()) << c.name;
            {
                ActAsNobody nobody;
                ASSERT_TRUE(nobody.Ready());
                c.act(*browser);
            }
            EXPECT_EQ(Beeps(), 1) << c.name;
            EXPECT_EQ(browser->GetCurrentFolder(), mTree) << c.name;
            EXPECT_EQ(line->text(), c.reason) << c.name << ": " << qPrintable(line->text());
            // A name shows as it is, whatever it looks like.
            EXPECT_EQ(line->textFormat(), Qt::PlainText) << c.name;
            EXPECT_TRUE(line->isVisible()) << c.name;
            // Under the list, clear of the buttons.
            EXPECT_GE(line->geometry().top(), browser->FolderView()->geometry().bottom()) << c.name;
            // Its right edge is left of the Cancel button, both measured in the browser's
            // coordinates.
            EXPECT_LT(line->geometry().right(),
                browser->OpenCancelButtons()->CancelButton()->mapTo(browser.get(), QPoint(0, 0)).x())
                << c.name;
            // Showing a readable folder clears the line.
            Enter(*browser, "Trips");
            EXPECT_TRUE(line->text().isEmpty()) << c.name;
        });
    }
}

// The list shows the folder as it was read. An item removed from outside
// since then, opened with a double-click or with Open, says it is gone under
// the list, as a folder that is gone does elsewhere, and nothing else changes.
TEST_F(BrowserTree, AnItemRemovedSinceTheListingSaysItIsGoneWhenOpened)
{
    struct Case
    {
        const char* name;
        QByteArray bytes; // of the item's name
        QString shown;
        // Folder and Package are made with mkdir, a Package with a data file in it, and DataFile
        // with open.
        enum { Folder, Package, DataFile } kind;
        bool doubleClick;
        QString reason;
    };
    const Case cases[] = {
        { "folder, double-click", "Doomed2", "Doomed2", Case::Folder, true, "The folder \"Doomed2\" doesn't exist." },
        { "folder, Open", "Doomed2", "Doomed2", Case::Folder, false, "The folder \"Doomed2\" doesn't exist." },
        { "Latin-1 folder", "Caf\xE9", QString::fromUtf8("Caf\uFFFD"), Case::Folder, true,
            QString::fromUtf8("The folder \"Caf\uFFFD\" doesn't exist.") },
        { "package, double-click", "Doomed.vyop", "Doomed.vyop", Case::Package, true,
            "\"Doomed.vyop\" doesn't exist." },
        { "package, Open", "Doomed.vyop", "Doomed.vyop", Case::Package, false, "\"Doomed.vyop\" doesn't exist." },
        { "data file, Open", "doomed.vyo", "doomed.vyo", Case::DataFile, false, "\"doomed.vyo\" doesn't exist." },
    };
    for (const Case& c : cases) {
        // Made by its bytes: Qt's file classes would name another item.
        const QByteArray item = QFile::encodeName(mTree) + '/' + c.bytes;
        if (c.kind == Case::DataFile) {
            const int file = ::open(item.constData(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(file, 0) << c.name;
            ::close(file);
        } else {
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0) << c.name;
            if (c.kind == Case::Package) {
                // Written through Qt, which is fine here since every package name is ASCII.
                ASSERT_TRUE(test::WriteFile(QFile::decodeName(item) + "/xml_data.vyo", "<VoyentEffectDoc/>")) << c.name;
            }
        }
        auto browser = NewBrowser();
        const QString chosen = Ask(*browser, mTree, [&] {
            QTreeWidgetItem* row = Row(*browser, c.shown);
            ASSERT_TRUE(row) << c.name << ": " << qPrintable(Names(*browser).join(", "));
            // Taken before the removal: the failure must not re-read the folder.
            const QStringList listed = Names(*browser);
            std::error_code error;
            // Removed after the listing and before the open, so the row stands for an item that is
            // gone.
            std::filesystem::remove_all(item.toStdString(), error);
            ASSERT_FALSE(error) << c.name;

            if (c.doubleClick) {
                const QRect rect = browser->FolderView()->visualItemRect(row);
                QTest::mouseClick(browser->FolderView()->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(browser->FolderView()->viewport(), Qt::LeftButton, {}, rect.center());
            } else {
                browser->FolderView()->setCurrentItem(row);
                browser->OpenCancelButtons()->ActionButton()->click();
            }
            EXPECT_EQ(browser->ReasonLine()->text(), c.reason) << c.name;
            EXPECT_EQ(Beeps(), 1) << c.name;
            EXPECT_TRUE(browser->isVisible()) << c.name;
            EXPECT_EQ(browser->GetCurrentFolder(), mTree) << c.name;
            // A failed open pushed nothing on the history.
            EXPECT_TRUE(browser->BackHistory().isEmpty()) << c.name;
            EXPECT_EQ(Names(*browser), listed) << c.name;
            // No message: the failure speaks only through the reason line and one beep.
            EXPECT_TRUE(mMessages.isEmpty()) << c.name;
        });
        // Nothing was chosen, so the reject from Ask ends the run with an empty result.
        EXPECT_TRUE(chosen.isEmpty()) << c.name << ": " << qPrintable(chosen);
    }
}

TEST_F(BrowserTree, BackForwardAndUpKeepTheHistory)
{
    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        // Three levels: a is the tree, b its child and c its grandchild.
        const QString a = mTree, b = Path("Trips"), c = Path("Trips/Inner");
        EXPECT_FALSE(browser->LastFolderButton()->isEnabled());
        EXPECT_FALSE(browser->NextFolderButton()->isEnabled());
        Enter(*browser, "Trips");
        Enter(*browser, "Inner");

        struct Step
        {
            const char* name;
            std::function<void()> act;
            QString shown;
            QStringList back;
            QStringList forward;
        };
        // Each step runs after the one before. Back is oldest first; Forward keeps its nearest
        // entry last, so after "back again" it is {c, b} and Forward takes b. Back on an empty
        // history does nothing. Up from b pushes b and clears Forward, and a new visit pushes a
        // again, so repeats are kept.
        const Step steps[] = {
            { "visits", [] {}, c, { a, b }, {} },
            { "back", [&] { browser->LastFolderButton_Action(); }, b, { a }, { c } },
            { "back again", [&] { browser->LastFolderButton_Action(); }, a, {}, { c, b } },
            { "back on empty", [&] { browser->LastFolderButton_Action(); }, a, {}, { c, b } },
            { "forward", [&] { browser->NextFolderButton_Action(); }, b, { a }, { c } },
            { "path popup row 0", [&] { browser->FolderPathPop_Change(0); }, b, { a }, { c } },
            { "up", [&] { browser->UpFolderButton_Action(); }, a, { a, b }, {} },
            { "new visit", [&] { Enter(*browser, "Trips"); }, b, { a, b, a }, {} },
        };
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(browser->GetCurrentFolder(), step.shown) << step.name;
            EXPECT_EQ(browser->BackHistory(), step.back) << step.name;
            EXPECT_EQ(browser->ForwardHistory(), step.forward) << step.name;
            EXPECT_EQ(browser->LastFolderButton()->isEnabled(), !step.back.isEmpty()) << step.name;
            EXPECT_EQ(browser->NextFolderButton()->isEnabled(), !step.forward.isEmpty()) << step.name;
        }
        // No step beeped, not even Back on an empty history.
        EXPECT_EQ(Beeps(), 0);

        // The path popup's grandparent row shows it, with the folder on show going back.
        Enter(*browser, "Inner");
        QComboBox* pop = browser->FolderPathPop();
        // At least Inner, Trips and the tree, up to "/".
        ASSERT_GE(pop->count(), 3);
        EXPECT_EQ(pop->itemText(0), "Inner");
        EXPECT_EQ(pop->itemText(pop->count() - 1), "/");
        // Row 2 is two levels up from Inner, the tree; going there pushes Inner on the history.
        browser->FolderPathPop_Change(2);
        EXPECT_EQ(browser->GetCurrentFolder(), a);
        EXPECT_EQ(browser->BackHistory().last(), c);
    });
}

TEST_F(BrowserTree, BackOrForwardToAFolderThatIsGoneDropsOnlyThatEntry)
{
    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        Enter(*browser, "Trips");
        Enter(*browser, "Inner");
        browser->LastFolderButton_Action(); // Trips on show, back [tree], forward [Inner]
        ASSERT_TRUE(QDir(Path("Trips/Inner")).removeRecursively());

        // Forward to the removed Inner beeps and drops only that entry; Trips stays on show with
        // Back unchanged.
        browser->NextFolderButton_Action();
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(browser->GetCurrentFolder(), Path("Trips"));
        EXPECT_TRUE(browser->ForwardHistory().isEmpty());
        EXPECT_EQ(browser->BackHistory(), QStringList({ mTree }));
        EXPECT_FALSE(browser->NextFolderButton()->isEnabled());

        // Back now still reaches the folder that exists, with Trips to go forward to.
        browser->LastFolderButton_Action();
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);
        EXPECT_EQ(browser->ForwardHistory(), QStringList({ Path("Trips") }));

        // Back to a folder that is gone: only that entry goes, Forward stays as it was.
        ASSERT_TRUE(QDir().mkpath(Path("Other")));
        // Each favourite jump pushes the folder left: the tree, then Other.
        browser->FavoritesMenu_Action(Path("Other"));
        browser->FavoritesMenu_Action(Path("Trips"));
        ASSERT_EQ(browser->BackHistory(), QStringList({ mTree, Path("Other") }));
        ASSERT_TRUE(QDir(Path("Other")).removeRecursively());
        // Back to the removed Other beeps and drops it; the tree below it is still reachable.
        browser->LastFolderButton_Action();
        EXPECT_EQ(Beeps(), 2);
        EXPECT_EQ(browser->GetCurrentFolder(), Path("Trips"));
        EXPECT_EQ(browser->BackHistory(), QStringList({ mTree }));
        EXPECT_TRUE(browser->ForwardHistory().isEmpty());
        EXPECT_TRUE(browser->LastFolderButton()->isEnabled());
        browser->LastFolderButton_Action();
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);
        EXPECT_EQ(browser->ForwardHistory(), QStringList({ Path("Trips") }));

        // A gone folder chosen in the path popup beeps; the popup keeps naming the folder on show.
        Enter(*browser, "Trips");
        // Trips is renamed while on show, and the tree is renamed before row 1 is handled, so
        // neither the folder on show nor row 1's folder exists then.
        ASSERT_TRUE(QDir(mTree).rename("Trips", "Moved"));
        // setCurrentIndex stands for the user picking row 1; after the beep the popup is set back
        // to row 0.
        browser->FolderPathPop()->setCurrentIndex(1);
        ASSERT_TRUE(QDir(mDir.path()).rename("tree", "tree2"));
        browser->FolderPathPop_Change(1);
        EXPECT_EQ(Beeps(), 3);
        EXPECT_EQ(browser->FolderPathPop()->currentIndex(), 0);
        // The old name is restored, so TearDown finds the tree.
        ASSERT_TRUE(QDir(mDir.path()).rename("tree2", "tree"));
    });
}

TEST_F(BrowserTree, ATypedPathMustNameAnExistingAbsoluteFolder)
{
    struct TypedCase
    {
        const char* name;
        QString text;
        bool cancel;
        QString shown; // empty: a beep, nothing changes
    };
    const QString spaced = Path("Trips/With Space");
    ASSERT_TRUE(QDir().mkpath(spaced));
    // White space around the text and a trailing slash are dropped, and a file URL is decoded to
    // its local path, %20 to a space. Relative paths, files, missing folders, empty text, remote
    // URLs and Cancel all beep.
    const TypedCase cases[] = {
        { "absolute folder", Path("Trips"), false, Path("Trips") },
        { "with white space around", "  " + Path("Trips/") + "\t", false, Path("Trips") },
        { "file URL", QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded), false, spaced },
        { "relative path", "tree/Trips", false, {} },
        { "a file", Path("notes.txt"), false, {} },
        { "missing folder", Path("Nowhere"), false, {} },
        { "empty", "", false, {} },
        { "remote URL", "sftp://server/tree", false, {} },
        { "cancelled", Path("Trips"), true, {} },
    };
    for (const TypedCase& c : cases) {
        auto browser = NewBrowser();
        Ask(*browser, mTree, [&] {
            QString startText;
            // Queued before FavoritesMenu_Action opens the window, so it runs inside that window's
            // modal loop.
            QTimer::singleShot(0, [&] {
                auto* window = qobject_cast<FullPathWindow*>(QApplication::activeModalWidget());
                ASSERT_TRUE(window);
                EXPECT_EQ(window->windowTitle(), "Full Path");
                startText = window->PathField()->text();
                window->PathField()->setText(c.text);
                if (c.cancel)
                    window->OKCancelButtons()->CancelButton()->click();
                else
                    QTest::keyClick(window->PathField(), Qt::Key_Return);
            });
            browser->FavoritesMenu_Action(QString::fromUtf8("Go to Folder\u2026"));
            // The field starts with the folder on show.
            EXPECT_EQ(startText, mTree) << c.name;
            EXPECT_EQ(browser->GetCurrentFolder(), c.shown.isEmpty() ? mTree : c.shown) << c.name;
            EXPECT_EQ(Beeps(), c.shown.isEmpty() ? 1 : 0) << c.name;
            // A move pushes the tree once; a failure pushes nothing.
            EXPECT_EQ(browser->BackHistory().size(), c.shown.isEmpty() ? 0 : 1) << c.name;
        });
    }
}

TEST_F(BrowserTree, TheFavouritesOfferTheStandardFoldersAndFiveRecentProjects)
{
    const auto texts = [](const FolderItemBrowser& browser) {
        QStringList list;
        for (const QAction* action : browser.FavoritesMenu()->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    const QStringList fixed
        = { "Documents", "Shared Documents", "Favorites", "Desktop", QString::fromUtf8("Go to Folder\u2026") };
    EXPECT_EQ(texts(*NewBrowser()), fixed);

    QStringList recent;
    for (int i = 1; i <= 7; ++i)
        recent << Path(QStringLiteral("Trip %1.vyop").arg(i));
    // Seven recent projects are given and only the first five are listed, after a separator.
    EXPECT_EQ(texts(*NewBrowser(recent)), fixed + QStringList({ "-" }) + recent.mid(0, 5));

    // A recent project lists its package, whose data file can be opened from there.
    auto browser = NewBrowser({ Path("Alps.vyop") });
    const QString chosen = Ask(*browser, mTree, [&] {
        for (QAction* action : browser->FavoritesMenu()->actions())
            if (action->text() == Path("Alps.vyop"))
                action->trigger();
        EXPECT_EQ(browser->GetCurrentFolder(), Path("Alps.vyop"));
        // Inside the package its data file is listed, and Enter chooses it.
        EXPECT_EQ(Names(*browser), QStringList({ "xml_data.vyo" }));
        Enter(*browser, "xml_data.vyo");
    });
    EXPECT_EQ(chosen, Path("Alps.vyop/xml_data.vyo"));

    // A "&" in a recent project's path is shown as written, and its row still goes there.
    ASSERT_TRUE(QDir().mkpath(Path("Rock & Roll.vyop")));
    auto ampersand = NewBrowser({ Path("Rock & Roll.vyop") });
    // The last action is the only recent project.
    QAction* row = ampersand->FavoritesMenu()->actions().constLast();
    // The "&" is doubled in the text so Qt shows it instead of reading it as a shortcut mark,
    // while triggering still goes to the real path.
    EXPECT_EQ(row->text(), Path("Rock && Roll.vyop"));
    Ask(*ampersand, mTree, [&] {
        row->trigger();
        EXPECT_EQ(ampersand->GetCurrentFolder(), Path("Rock & Roll.vyop"));
    });

    // The heart button brings the menu up on the press itself.
    auto pressed = NewBrowser();
    Ask(*pressed, mTree, [&] {
        // A press alone, without a release.
        QTest::mousePress(pressed->FavoriteFoldersButton(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(pressed->FavoritesMenu()->isVisible());
        pressed->FavoritesMenu()->hide();
        // Once the menu hides, the button's backdrop is its plain mImage again.
        EXPECT_EQ(pressed->FavoriteFoldersButton()->Backdrop(), pressed->FavoriteFoldersButton()->mImage);
    });
}

TEST_F(BrowserTree, TheStandardFoldersComeFromTheUsersSettings)
{
    const QString config = mDir.filePath("config");
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(config));
    for (const char* folder : { "docs", "public", "desk", "fav" })
        QDir().mkpath(mDir.filePath(folder));
    // The settings file names three folders; Favorites comes from the bookmarks written later.
    ASSERT_TRUE(test::WriteFile(config + "/user-dirs.dirs",
        QStringLiteral(
            "XDG_DOCUMENTS_DIR=\"%1/docs\"\nXDG_PUBLICSHARE_DIR=\"%1/public\"\nXDG_DESKTOP_DIR=\"%1/desk\"\n")
            .arg(mDir.path())
            .toUtf8()));

    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        // Without a bookmarks file there is no favourite folder: a beep.
        browser->FavoritesMenu_Action("Favorites");
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);

        // Written during the run: the first bookmark is gone, so the existing second folder is the
        // one Favorites is expected to show.
        ASSERT_TRUE(test::WriteFile(config + "/gtk-3.0/bookmarks",
            (QUrl::fromLocalFile(mDir.filePath("gone")).toEncoded() + " Gone\n"
                + QUrl::fromLocalFile(mDir.filePath("fav")).toEncoded() + "\n")));
        // "shared documents" in lowercase: the row's name is matched regardless of case.
        const std::pair<const char*, QString> rows[] = {
            { "Documents", mDir.filePath("docs") },
            { "shared documents", mDir.filePath("public") },
            { "Desktop", mDir.filePath("desk") },
            { "Favorites", mDir.filePath("fav") },
        };
        for (const auto& [row, folder] : rows) {
            browser->FavoritesMenu_Action(row);
            EXPECT_EQ(browser->GetCurrentFolder(), folder) << row;
        }
        // Still one beep: all four rows worked.
        EXPECT_EQ(Beeps(), 1);
    });
}

TEST_F(BrowserTree, ADroppedFileShowsItsFolder)
{
    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(Path("Trips/Inner")) });
        QWidget* list = browser->FolderView()->viewport();
        // The drag must be accepted on entry before a drop is sent, as in a real drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list, &drop);
        // The dropped item is a folder, yet its parent is shown, as for any dropped item, and the
        // tree goes on the history.
        EXPECT_EQ(browser->GetCurrentFolder(), Path("Trips"));
        EXPECT_EQ(browser->BackHistory(), QStringList({ mTree }));
    });
}

TEST_F(BrowserTree, TheDateFollowsTheWidthOfItsColumn)
{
    const QDateTime when(QDate(2021, 3, 5), QTime(10, 0));
    const QLocale locale;
    const QString longText = locale.toString(when.date(), QLocale::LongFormat);
    const QString shortText = locale.toString(when.date(), QLocale::ShortFormat);
    // 151 pixels and wider give the long date and 100 and narrower the short date; the band from
    // 101 to 150 gets the abbreviated form checked below.
    const std::pair<int, QString> widths[] = { { 200, longText }, { 151, longText }, { 100, shortText } };
    for (const auto& [width, text] : widths)
        EXPECT_EQ(FolderItemBrowser::DateText(when, width), text) << width;
    const QString abbreviated = FolderItemBrowser::DateText(when, 150);
    // Both ends of the middle band give the same text.
    EXPECT_EQ(FolderItemBrowser::DateText(when, 101), abbreviated);
    EXPECT_NE(abbreviated, longText);
    EXPECT_NE(abbreviated, shortText);
    EXPECT_TRUE(abbreviated.contains("2021"));
    // A date that is not valid gives empty text, as for the broken link.
    EXPECT_TRUE(FolderItemBrowser::DateText(QDateTime(), 150).isEmpty());

    SetTime(Path("Trips"), when);
    auto browser = NewBrowser();
    Ask(*browser, mTree, [&] {
        // The date column starts 120 wide, inside the abbreviated band.
        EXPECT_EQ(browser->FolderView()->header()->sectionSize(1), 120);
        EXPECT_EQ(Row(*browser, "Trips")->text(1), abbreviated);
        // Widening the column re-formats the rows: at 160 they show the long date.
        browser->FolderView()->header()->resizeSection(1, 160);
        EXPECT_EQ(Row(*browser, "Trips")->text(1), longText);
    });
}

TEST_F(BrowserTree, TheWindowKeepsItsLayoutAndAMissingStartShowsNothing)
{
    auto browser = NewBrowser();
    // The start folder does not exist: one beep, no folder and an empty list.
    Ask(*browser, mDir.filePath("Nowhere"), [&] {
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(browser->windowTitle(), "Open");
        EXPECT_TRUE(browser->GetCurrentFolder().isEmpty());
        EXPECT_EQ(browser->FolderView()->topLevelItemCount(), 0);
        EXPECT_EQ(browser->OpenCancelButtons()->ActionButton()->text(), "Open");
        EXPECT_EQ(browser->minimumSize(), QSize(293, 157));
        browser->resize(506, 400);
        // At 506 wide the list sits 20 from each side: 506 - 2 × 20 = 466.
        EXPECT_EQ(browser->FolderView()->geometry(), QRect(20, 43, 466, 303));
        // The Up button's right edge, 465 + 21 = 486, lines up with the list's, 20 + 466.
        EXPECT_EQ(browser->UpFolderButton()->geometry(), QRect(465, 11, 21, 21));
        // The popup runs from 93 to 453, 12 pixels short of the Up button.
        EXPECT_EQ(browser->FolderPathPop()->geometry(), QRect(93, 11, 360, 20));
        // A favourite still moves it, and nothing goes on the history.
        browser->FavoritesMenu_Action(mTree);
        EXPECT_EQ(browser->GetCurrentFolder(), mTree);
        // With no folder shown before, the move pushes nothing.
        EXPECT_TRUE(browser->BackHistory().isEmpty());
        // With an empty history the Back button shows its disabled image.
        EXPECT_EQ(browser->LastFolderButton()->Backdrop(), browser->LastFolderButton()->mDisabledImage);
    });
}
