#include "app/MainMenuBar.h"
#include "app/RecentItemMenu.h"
#include "project/ProjectFiles.h"
#include "tests/app/AppFixture.h"
#include "tests/support/WindowDialogAnswers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>

using namespace vy;
using namespace vy::test;

namespace {
const QString kDoc = QStringLiteral("<?xml version=\"1.0\"?>\n<VoyentEffectDoc version=\"2.9.1\">\n"
                                    "<Format width=\"720\" height=\"480\" fps=\"29.97\">NTSC</Format>\n"
                                    "</VoyentEffectDoc>\n");
const QString kRegion = QStringLiteral("\n<Format width=\"720\" height=\"480\" fps=\"29.97\">NTSC</Format>\n");
} // namespace

using OpenProject = AppFixture;

TEST_F(OpenProject, APackageLoadsIntoTheUntouchedWindowAndJoinsOpenRecent)
{
    FakeProjectWindow* start = NewWindow();
    const QString package = MakePackage("Alps.vyop", kDoc);
    mApp->HandleOpen(package);

    EXPECT_TRUE(mRequests.isEmpty());
    ASSERT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(start->mOpenedTexts, QStringList({ kRegion }));
    EXPECT_EQ(start->mOpenedFolders, QStringList({ package }));
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), package);
}

TEST_F(OpenProject, AFolderWithoutTheDataFileOpensNothing)
{
    FakeProjectWindow* start = NewWindow();
    QDir(mDir.path()).mkpath("Empty.vyop");
    mApp->HandleOpen(mDir.filePath("Empty.vyop"));

    EXPECT_EQ(Messages(),
        QStringList({ "Couldn't open voyent zozovo vorject, as it's missing the package file xml_data.vyo.\n\n"
                      "It may have been saved in a different version of the Voyent Effect, or perhaps isn't a "
                      "Voyent Zozovo vorject." }));
    EXPECT_TRUE(start->mOpenedTexts.isEmpty());
    EXPECT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(mApp->RecentItems().Count(), 0);
}

TEST_F(OpenProject, AFileWithoutItsRootElementIsWarnedAboutAndReadWhole)
{
    const QString broken = QStringLiteral("<?xml version=\"1.0\"?>\n<Format>PAL</Format>\n<Layer>\n");
    struct Case
    {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        { "NoRoot.vyop", broken },
        { "Empty.vyop", QString() },
        { "Unclosed.vyop", QStringLiteral("<VoyentEffectDoc version=\"2.9.1\">\n<Layer>\n") },
        { "NothingInside.vyop", QStringLiteral("<VoyentEffectDoc></VoyentEffectDoc>") },
    };
    for (const Case& c : cases) {
        mRequests.clear();
        FakeProjectWindow* window = NewWindow(false);
        const QString package = MakePackage(c.name, c.text);
        mApp->HandleOpen(package);
        EXPECT_EQ(Messages(),
            QStringList({ "This file has been corrupted.  The Voyent Effect will attempt to salvage as much of the "
                          "file as possible." }))
            << c.name;
        EXPECT_EQ(window->mOpenedTexts, QStringList({ c.text })) << c.name;
        EXPECT_EQ(window->GetProjectFolder(), package) << c.name;
    }
}

TEST_F(OpenProject, ADataFileThatCannotBeReadGivesItsMessage)
{
    FakeProjectWindow* start = NewWindow();
    // A folder where the data file should be cannot be read as text.
    QDir(mDir.path()).mkpath("Odd.vyop/xml_data.vyo");
    mApp->HandleOpen(mDir.filePath("Odd.vyop"));
    EXPECT_EQ(Messages(),
        QStringList({ "Couldn't open file.  Check to see that it isn't locked or in use by another application" }));
    EXPECT_TRUE(start->mOpenedTexts.isEmpty());

    mRequests.clear();
    mApp->HandleOpen(mDir.filePath("NoSuchFile.vyo"));
    EXPECT_EQ(Messages(),
        QStringList({ "Couldn't open file.  Check to see that it isn't locked or in use by another application" }));
}

TEST_F(OpenProject, TheSamePackageNeverOpensTwice)
{
    FakeProjectWindow* first = NewWindow();
    const QString package = MakePackage("Alps.vyop", kDoc);
    mApp->HandleOpen(package);
    FakeProjectWindow* other = NewWindow();
    ASSERT_EQ(mApp->GetTopMainWindow(), other);
    ASSERT_TRUE(QFile::link(package, mDir.filePath("Link.vyop")));

    // The package itself, its data file, a path with "..", a link to it.
    const QStringList ways
        = { package, package + "/xml_data.vyo", package + "/../Alps.vyop/", mDir.filePath("Link.vyop") };
    for (const QString& way : ways) {
        mApp->HandleOpen(way);
        EXPECT_EQ(first->mOpenedTexts.size(), 1) << qPrintable(way);
        EXPECT_TRUE(other->mOpenedTexts.isEmpty()) << qPrintable(way);
        EXPECT_EQ(mApp->GetTopMainWindow(), first) << qPrintable(way);
        EXPECT_EQ(mApp->MainWindows().size(), 2) << qPrintable(way);
    }
    EXPECT_TRUE(mRequests.isEmpty());
    EXPECT_EQ(mApp->IsProjectOpenElsewhere(package, other->Widget()), true);
    EXPECT_EQ(mApp->IsProjectOpenElsewhere(package, first->Widget()), false);
}

TEST_F(OpenProject, PathsDifferingInLetterCaseAreDifferentPackages)
{
    NewWindow();
    const QString upper = MakePackage("Trip.vyop", kDoc);
    const QString lower = MakePackage("trip.vyop", kDoc);
    mApp->HandleOpen(upper);
    mApp->HandleOpen(lower);
    ASSERT_EQ(mApp->MainWindows().size(), 2);
    EXPECT_EQ(mApp->MainWindows().at(0)->GetProjectFolder(), upper);
    EXPECT_EQ(mApp->MainWindows().at(1)->GetProjectFolder(), lower);
}

TEST_F(OpenProject, OnlyAnUntouchedUntitledIdleWindowIsReused)
{
    FakeProjectWindow* dirty = NewWindow();
    dirty->mDirty = true;
    FakeProjectWindow* busy = NewWindow();
    busy->mBusy = true;
    FakeProjectWindow* titled = NewWindow();
    titled->mFolder = mDir.filePath("Elsewhere.vyop");

    mApp->HandleOpen(MakePackage("A.vyop", kDoc));
    ASSERT_EQ(mApp->MainWindows().size(), 4);
    FakeProjectWindow* made = Fake(mApp->MainWindows().last());
    EXPECT_EQ(made->mOpenedTexts.size(), 1);
    EXPECT_EQ(made->mDefaultLoads, 0);
    for (FakeProjectWindow* untouched : { dirty, busy, titled })
        EXPECT_TRUE(untouched->mOpenedTexts.isEmpty());

    // Of two untouched windows the front-most takes the project.
    FakeProjectWindow* back = NewWindow();
    FakeProjectWindow* front = NewWindow();
    mApp->HandleOpen(MakePackage("B.vyop", kDoc));
    EXPECT_EQ(front->mOpenedTexts.size(), 1);
    EXPECT_TRUE(back->mOpenedTexts.isEmpty());
}

TEST_F(OpenProject, ADataFileOutsideAPackageOpensWithoutFolderOrRecentEntry)
{
    FakeProjectWindow* start = NewWindow();
    const QString loose = mDir.filePath("loose.vyo");
    QFile file(loose);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kDoc.toUtf8());
    file.close();

    mApp->HandleOpen(loose);
    EXPECT_EQ(start->mOpenedFolders, QStringList({ QString() }));
    EXPECT_EQ(start->mOpenedTexts, QStringList({ kRegion }));
    EXPECT_EQ(mApp->RecentItems().Count(), 0);

    // A data file inside a folder whose name ends in ".VYOP" has that folder as its package.
    const QString package = MakePackage("Shouty.VYOP", kDoc);
    mApp->HandleOpen(package + "/xml_data.vyo");
    EXPECT_EQ(start->mOpenedFolders.last(), package);
}

TEST_F(OpenProject, AFailedReadLeavesNoEmptyNewWindowBehind)
{
    FakeProjectWindow* start = NewWindow();
    start->mDirty = true;
    mNextWindowFailsToOpen = true;
    mApp->HandleOpen(MakePackage("Bad.vyop", kDoc));
    EXPECT_EQ(mApp->MainWindows(), QList<ProjectWindow*>({ start }));
    EXPECT_EQ(mApp->RecentItems().Count(), 0);
}

TEST_F(OpenProject, FileOpenAsksForTheProjectAndACancelDoesNothing)
{
    NewWindow();
    QObject scope;
    int asked = 0;
    AnswerNext<QFileDialog>(
        [&asked](QFileDialog* dialog) {
            ++asked;
            dialog->reject();
        },
        &scope);
    EXPECT_TRUE(mApp->onFileOpen());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(mRequests.isEmpty());

    const QString chosen = MakePackage("Chosen.vyop", kDoc);
    AnswerFileDialog(chosen, &scope);
    mApp->onFileOpen();
    EXPECT_EQ(mApp->MainWindows().first()->GetProjectFolder(), chosen);
}

TEST_F(OpenProject, OpenRecentOfAnOpenProjectOnlyBringsItForward)
{
    NewWindow();
    const QString a = MakePackage("A.vyop", kDoc);
    const QString b = MakePackage("B.vyop", kDoc);
    mApp->HandleOpen(a);
    mApp->HandleOpen(b);
    ASSERT_EQ(mApp->RecentItems().GetFolderItem(0), b);
    mApp->MenuBar().FileOpenRecent()->actions().at(1)->trigger();
    EXPECT_EQ(mApp->GetTopMainWindow()->GetProjectFolder(), a);
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), b);
    EXPECT_EQ(mApp->MainWindows().size(), 2);
}

// Names of 240 characters fit in Open Recent beside the File menu, shortened
// in the middle; two that differ only there read alike, and each entry's
// tooltip shows its whole path and each opens its own package.
TEST_F(OpenProject, OpenRecentShortensALongNameAndShowsItsWholePath)
{
    NewWindow();
    const auto longName = [](const char* middle) {
        return QStringLiteral("Coast & Hills ") + QString(110, QLatin1Char('x')) + QLatin1String(middle)
            + QString(109, QLatin1Char('y')) + QStringLiteral(" & end");
    };
    const QStringList names = { longName("1"), longName("2"), QStringLiteral("R&D") };
    QStringList packages;
    for (const QString& name : names) {
        ASSERT_EQ(name == names.last() ? 3 : 240, name.size());
        packages << MakePackage(name + ".vyop", kDoc);
        mApp->RecentItems().AddItem(packages.last());
    }
    QMenu* recent = mApp->MenuBar().FileOpenRecent();
    const QList<QAction*> entries = recent->actions().mid(0, 3);
    ASSERT_EQ(entries.size(), 3);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu* file = mApp->MenuBar().Menu(QStringLiteral("FileMenu"));
    ASSERT_TRUE(file);
    EXPECT_LE(file->sizeHint().width() + recent->sizeHint().width(), screen.width())
        << "File menu " << file->sizeHint().width() << ", Open Recent " << recent->sizeHint().width();

    // Shown as a person reads it: each "&" doubled, so none marks a mnemonic.
    // Newest first: "R&D" leads.
    QStringList shown;
    for (QAction* entry : entries) {
        EXPECT_FALSE(QString(entry->text()).remove(QLatin1String("&&")).contains(u'&')) << qPrintable(entry->text());
        shown.prepend(QString(entry->text()).replace(QLatin1String("&&"), QLatin1String("&")));
    }
    EXPECT_EQ(shown.at(2), names.at(2));
    EXPECT_EQ(shown.at(0), shown.at(1));
    EXPECT_TRUE(shown.at(1).startsWith("Coast & Hills xxx")) << qPrintable(shown.at(1));
    EXPECT_TRUE(shown.at(1).endsWith("yyy & end")) << qPrintable(shown.at(1));
    EXPECT_TRUE(shown.at(1).contains(QChar(0x2026))) << qPrintable(shown.at(1));

    // The tooltip, shown over the entry, holds the whole path and fits the screen.
    recent->popup(screen.topLeft());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAction* entry = entries.at(2 - i);
        const QRect at = recent->actionGeometry(entry);
        QHelpEvent help(QEvent::ToolTip, at.center(), recent->mapToGlobal(at.center()));
        QApplication::sendEvent(recent, &help);
        QLabel* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "qtooltip_label" && widget->isVisible())
                tip = qobject_cast<QLabel*>(widget);
        ASSERT_TRUE(tip);
        QTextDocument read;
        read.setHtml(tip->text());
        EXPECT_EQ(read.toPlainText().remove(QChar(0x200B)), packages.at(i));
        EXPECT_TRUE(screen.contains(tip->frameGeometry()))
            << tip->width() << "x" << tip->height() << " on " << screen.width() << "x" << screen.height();
        QToolTip::hideText();
    }
    recent->hide();

    // Each entry opens its own package.
    for (int i = 0; i < 3; ++i) {
        entries.at(2 - i)->trigger();
        EXPECT_EQ(mApp->GetTopMainWindow()->GetProjectFolder(), packages.at(i));
        EXPECT_EQ(mApp->MainWindows().size(), i + 1);
    }
    EXPECT_TRUE(mRequests.isEmpty()) << qPrintable(Messages().join('\n'));
}
