/*
 * Tests the menu of recently opened packages: the order of its entries, their storage as one text,
 * the limit of ten, the captions and their ampersands, and what choosing an entry does. Each
 * package is a real folder made inside a temporary directory, since adding and loading drop paths
 * that do not exist. The fixture sends every message dialog to a handler that records the request
 * and answers with mAnswer. The menu's open callback records each path it is given in mOpened, so
 * a test can check both what was opened and what was asked.
 */
#include "app/RecentItemMenu.h"
#include "app/MessageDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <QTemporaryDir>

using namespace vy;

namespace {
class RecentItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // Installed before any test body runs, so every dialog the menu raises is recorded and
        // answered with mAnswer rather than shown; TearDown empties the handler again.
        SetMessageDialogHandler([this](const MessageDialogRequest& request) {
            mRequests << request;
            return mAnswer;
        });
    }
    void TearDown() override { SetMessageDialogHandler({}); }

    // Makes the package as a folder and returns its full path, so AddItem sees an existing item.
    QString Package(const QString& name)
    {
        QDir(mDir.path()).mkpath(name);
        return QDir(mDir.path()).filePath(name);
    }
    // Separators read as "-" and every other entry as its text, so whole menus compare as one
    // list.
    QStringList Captions() const
    {
        QStringList list;
        for (QAction* action : mMenu.actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }

    QTemporaryDir mDir;
    QMenu mMenu;
    QStringList mOpened;
    // Declared after mMenu, so the menu already exists when the recent list is built on it.
    RecentItemMenu mRecent { &mMenu, [this](const QString& path) { mOpened << path; } };
    QList<MessageDialogRequest> mRequests;
    MessageDialogResult mAnswer = MessageDialogResult::Action;
};
} // namespace

// The newest entry is stored first and entries are joined by NUL: adding a then b stores b, NUL,
// a.
TEST_F(RecentItems, TheStoredTextRoundTrips)
{
    const QString a = Package("Alps.vyop");
    const QString b = Package("Coast & Hills.vyop");
    mRecent.AddItem(a);
    mRecent.AddItem(b);
    const QString stored = mRecent.ItemsToString();
    EXPECT_EQ(stored, b + QChar(u'\0') + a);

    QMenu otherMenu;
    RecentItemMenu other(&otherMenu, {});
    other.ItemsFromString(stored);
    EXPECT_EQ(other.ItemsToString(), stored);
    // Index 0 is the newest; both indexes past the end and negative ones give an empty string.
    EXPECT_EQ(other.GetFolderItem(0), b);
    EXPECT_EQ(other.GetFolderItem(1), a);
    EXPECT_EQ(other.GetFolderItem(2), QString());
    EXPECT_EQ(other.GetFolderItem(-1), QString());

    // An empty text loads no entry at all, not one empty entry.
    other.ItemsFromString(QString());
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(other.ItemsToString(), QString());
}

// Eleven additions leave ten: Trip 0, the oldest, is dropped, Trip 10 is at index 0 and Trip 1 at
// index 9.
TEST_F(RecentItems, KeepsTheTenNewestAndMovesARepeatToTheTop)
{
    QStringList packages;
    for (int i = 0; i < 11; ++i) {
        packages << Package(QStringLiteral("Trip %1.vyop").arg(i));
        mRecent.AddItem(packages.last());
    }
    ASSERT_EQ(mRecent.Count(), 10);
    EXPECT_EQ(mRecent.GetFolderItem(0), packages.at(10));
    EXPECT_EQ(mRecent.GetFolderItem(9), packages.at(1));

    // Re-adding Trip 5 moves it to the top without growing the list, so Trip 10 drops to index 1.
    mRecent.AddItem(packages.at(5));
    EXPECT_EQ(mRecent.Count(), 10);
    EXPECT_EQ(mRecent.GetFolderItem(0), packages.at(5));
    EXPECT_EQ(mRecent.GetFolderItem(1), packages.at(10));

    // The same package reached through another path form is the same entry.
    mRecent.AddItem(packages.at(10) + QStringLiteral("/../") + QFileInfo(packages.at(10)).fileName());
    EXPECT_EQ(mRecent.Count(), 10);
    EXPECT_EQ(mRecent.GetFolderItem(1), packages.at(5));

    // A missing item is not added.
    mRecent.AddItem(mDir.filePath("Gone.vyop"));
    // Trip 10 is still first after the missing item, which shows the missing path took no place.
    EXPECT_EQ(mRecent.GetFolderItem(0), packages.at(10));
}

// Twelve copies of one path, then a missing path and an empty one.
TEST_F(RecentItems, LoadingKeepsEveryExistingPathAsStored)
{
    const QString a = Package("A.vyop");
    QStringList stored;
    for (int i = 0; i < 12; ++i)
        stored << a;
    stored << mDir.filePath("Missing.vyop") << QString();
    mRecent.ItemsFromString(stored.join(QChar(u'\0')));
    // No limit and no duplicate test on loading; missing and empty entries are dropped.
    EXPECT_EQ(mRecent.Count(), 12);
    // Adding the same path again removes all twelve stored copies, leaving one entry.
    mRecent.AddItem(a);
    EXPECT_EQ(mRecent.Count(), 1);
}

// Entries are listed newest first, then a separator and "Clear Menu". The last extension is
// dropped, so "Bread & Butter.tour.vyop" shows as "Bread && Butter.tour", with its "&" doubled.
TEST_F(RecentItems, TheSubmenuListsTheEntriesThenClearMenu)
{
    EXPECT_TRUE(Captions().isEmpty());
    mRecent.AddItem(Package("Rome.vyop"));
    mRecent.AddItem(Package("Bread & Butter.tour.vyop"));
    EXPECT_EQ(Captions(), QStringList({ "Bread && Butter.tour", "Rome", "-", "Clear Menu" }));

    // "Clear Menu" is the last action; triggering it empties both the list and the menu, separator
    // included.
    mMenu.actions().last()->trigger();
    EXPECT_EQ(mRecent.Count(), 0);
    EXPECT_TRUE(Captions().isEmpty());
}

TEST_F(RecentItems, CaptionsLoseOnlyTheLastExtension)
{
    struct Case
    {
        const char* name;
        const char* caption;
    };
    // A name that is only an extension gives an empty caption; a name without a dot is kept whole.
    const Case cases[] = {
        { "Trip.vyop", "Trip" },
        { "a.b.c", "a.b" },
        { ".vyop", "" },
        { "NoDot", "NoDot" },
        { "R&D.vyop", "R&&D" },
    };
    // Wide enough for every name: nothing is shortened.
    const QFontMetrics metrics = mMenu.fontMetrics();
    for (const Case& c : cases)
        EXPECT_EQ(RecentItemMenu::CaptionFor(QString::fromUtf8(c.name), metrics, QWIDGETSIZE_MAX),
            QString::fromUtf8(c.caption))
            << c.name;
    // The position counts from one, so 0 means no dot: in "a.b.c" the last dot is the fourth
    // character.
    EXPECT_EQ(RecentItemMenu::FindLastDotPosition("a.b.c"), 4);
    EXPECT_EQ(RecentItemMenu::FindLastDotPosition("abc"), 0);
}

// A long name keeps its start and its end within the width, and every "&" of
// what is shown stays an "&", wherever the cut falls among them.
TEST_F(RecentItems, ALongCaptionIsShortenedInTheMiddleWithItsAmpersandsKept)
{
    const QFontMetrics metrics = mMenu.fontMetrics();
    // Names made of ampersands only, alternating with letters, grouped in the middle, and split by
    // a dot, so the cut can fall next to or between ampersands.
    const QString names[] = {
        QStringLiteral("R&D"),
        QString(300, QLatin1Char('&')),
        QStringLiteral("a&").repeated(150),
        QString(100, QLatin1Char('x')) + QStringLiteral("&&&") + QString(100, QLatin1Char('y')),
        QString(100, QLatin1Char('x')) + QStringLiteral("&.&") + QString(100, QLatin1Char('y')),
    };
    // Every width over a few characters' span, so the cut falls on each side of each "&".
    const int from = 20 * metrics.averageCharWidth();
    for (const QString& name : names)
        for (int width = from; width < from + 4 * metrics.averageCharWidth(); ++width) {
            SCOPED_TRACE(name.toStdString() + " in " + std::to_string(width));
            // The caption is built from the name plus ".vyop" but compared with the bare name,
            // which also checks that the extension is dropped.
            const QString caption = RecentItemMenu::CaptionFor(name + ".vyop", metrics, width);
            // Doubled, each "&" shows as itself; a lone one would mark a mnemonic.
            ASSERT_FALSE(QString(caption).remove(QLatin1String("&&")).contains(u'&')) << caption.toStdString();
            // What the menu would draw, with each doubled "&" back to one; it must fit the width.
            const QString shown = QString(caption).replace(QLatin1String("&&"), QLatin1String("&"));
            EXPECT_LE(metrics.horizontalAdvance(shown), width);
            // U+2026 is the ellipsis that marks the cut; the text before it must start the name
            // and the text after it must end the name.
            const qsizetype cut = shown.indexOf(QChar(0x2026));
            if (metrics.horizontalAdvance(name) <= width) {
                EXPECT_EQ(shown, name);
            } else {
                ASSERT_GT(cut, 0);
                EXPECT_TRUE(name.startsWith(shown.left(cut)));
                EXPECT_TRUE(name.endsWith(shown.mid(cut + 1)));
            }
        }
}

// An existing package goes straight to the open callback, without a dialog.
TEST_F(RecentItems, ChoosingAnEntryOpensItsPackage)
{
    const QString a = Package("Lake.vyop");
    mRecent.AddItem(a);
    mMenu.actions().first()->trigger();
    EXPECT_EQ(mOpened, QStringList({ a }));
    EXPECT_TRUE(mRequests.isEmpty());
}

TEST_F(RecentItems, AMissingEntryIsDroppedAndASearchOffered)
{
    const QString a = Package("Lake.vyop");
    const QString b = Package("River.vyop");
    mRecent.AddItem(a);
    mRecent.AddItem(b);
    // River is the newer entry, so it sits at index 0 when its folder is removed.
    QDir(b).removeRecursively();

    // "Don't Search" still drops the missing entry, leaving only Lake, and opens nothing.
    mAnswer = MessageDialogResult::Cancel;
    mMenu.actions().at(0)->trigger();
    ASSERT_EQ(mRequests.size(), 1);
    EXPECT_EQ(mRequests.at(0).mMessage,
        QStringLiteral("Voyent Zozovo Vor couldn't find \"River.vyop\".  Would you like to search for it?"));
    EXPECT_EQ(mRequests.at(0).mActionCaption, QStringLiteral("Search"));
    EXPECT_EQ(mRequests.at(0).mCancelCaption, QStringLiteral("Don't Search"));
    EXPECT_EQ(mRecent.Count(), 1);
    EXPECT_TRUE(mOpened.isEmpty());

    // "Search" lets the user choose a project.
    QDir(a).removeRecursively();
    // With "Search", Lake, now missing too, is dropped, and the open callback gets an empty path.
    mAnswer = MessageDialogResult::Action;
    mMenu.actions().at(0)->trigger();
    EXPECT_EQ(mRecent.Count(), 0);
    EXPECT_EQ(mOpened, QStringList({ QString() }));
}
