#include "project/ProjectWriter.h"

#include "model/Layer.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "platform/PlatformTestSeams.h"
#include "project/ProjectPackageWriter.h"
#include "project/ProjectTestSeams.h"
#include "tests/movie/MovieFakes.h"

#include "tests/support/AssertRecorder.h"
#include "tests/support/ChildTest.h"
#include "tests/support/HeldRemoval.h"
#include "tests/support/InjectedWriteFailure.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <unistd.h>

using namespace vy;

namespace {

using test::Files;
using test::kForeignPackageFiles;

// The files under a folder by relative path, the package's own members or
// all the others; links are not followed.
Files Tree(const QString& root, bool ownMembers)
{
    return test::FilesUnder(
        root, [&](const QString& relative) { return ProjectPackageWriter::IsOwnMember(relative) == ownMembers; });
}

// The old package: a project of two trips, with files of the user's inside.
void MakeOldPackage(const QString& package)
{
    QDir(package).removeRecursively();
    QDir().mkpath(QFileInfo(package).absolutePath());
    ASSERT_EQ(test::CopyFolder(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop"), package), QString());
    ASSERT_TRUE(test::WriteFiles(package, kForeignPackageFiles));
}

Files OldOwnMembers()
{
    return Tree(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop"), true);
}

// The project the saves below write: the starting trip of a new project, in PAL.
class NewProject
{
public:
    NewProject()
    {
        mWindow.mMovie->LoadDefaultStartingPoints();
        // A new trip takes the palette's next colour, which depends on how many
        // trips this process made before: fix it, so that a save here writes
        // what the same save writes in a fresh child.
        for (const auto& layer : mWindow.mMovie->Layers())
            for (const auto& segment : layer->mSegmentList)
                if (auto trip = std::dynamic_pointer_cast<TripSegment>(segment))
                    trip->mColor = QColor(0xBB, 0x11, 0x11);
    }

    // Saves it as the package; the cause of a failure in ErrorText.
    bool Save(const QString& package) { return mWriter.Save(package, *mWindow.mMovie, mFormat); }
    QString ErrorText() const { return mWriter.ErrorText(); }

private:
    test::FakeProjectWindow mWindow { 720, 576, 25 };
    const VideoFormat mFormat { QStringLiteral("PAL"), 720, 576, 25 };
    ProjectWriter mWriter;
};

QString ChildEnv(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

class SaveFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    void TearDown() override
    {
        ProjectPackageWriter::WaitForRemovals();
        PlatformTestSeams::SetSaveStepHook({});
        ProjectTestSeams::SetDisk({});
    }
    QString Package() const { return mDir.filePath("Trip.vyop"); }

    QTemporaryDir mDir;
    test::MessageRecorder mMessages;
};

// ---- Killed saves ----------------------------------------------------------

// Child: saves the new project over the package, killing itself at the step
// numbered VY_STOP_AT (0: never), and prints the steps the save went through.
TEST(SaveFaultsChild, DISABLED_SaveThatStopsDeadAtAStep)
{
    const QString package = ChildEnv("VY_PACKAGE");
    ASSERT_FALSE(package.isEmpty());
    ProjectTestSeams::SetDisk({ ChildEnv("VY_TWO_STEP") == "1", false });
    NewProject project;
    const int stopAt = ChildEnv("VY_STOP_AT").toInt();
    // Pictures are written on worker threads, the old package removed on another.
    std::atomic<int> steps { 0 };
    PlatformTestSeams::SetSaveStepHook([&](const char* step) {
        const int number = ++steps;
        if (number == stopAt)
            ::kill(::getpid(), SIGKILL);
        std::printf("step %d: %s\n", number, step);
    });
    const bool saved = project.Save(package);
    ProjectPackageWriter::WaitForRemovals();
    PlatformTestSeams::SetSaveStepHook({});
    std::fflush(stdout);
    ASSERT_TRUE(saved) << project.ErrorText().toStdString();
}

namespace {

const QString kStoppingSave = QStringLiteral("SaveFaultsChild.DISABLED_SaveThatStopsDeadAtAStep");

QMap<QString, QString> StoppingSave(const QString& package, bool twoStep, int stopAt)
{
    return {
        { "VY_PACKAGE", package },
        { "VY_TWO_STEP", twoStep ? "1" : "0" },
        { "VY_STOP_AT", QString::number(stopAt) },
    };
}

// Saves the new project over the package in a child, whole, and returns the
// steps the save took in their order; none when it failed.
QStringList StepsOfAWholeSave(const QString& package, bool twoStep)
{
    const test::ChildOutcome whole = test::RunTestInChild(kStoppingSave, StoppingSave(package, twoStep, 0));
    EXPECT_FALSE(whole.crashed);
    EXPECT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    // By number: steps of threads side by side may be printed out of turn.
    QMap<int, QString> numbered;
    for (auto it = QRegularExpression("step (\\d+): ([^\n]*)").globalMatch(whole.output); it.hasNext();) {
        const QRegularExpressionMatch step = it.next();
        numbered.insert(step.captured(1).toInt(), step.captured(2));
    }
    if (whole.crashed || whole.exitCode != 0 || numbered.isEmpty() || numbered.lastKey() != numbered.size())
        return {};
    return numbered.values();
}

// The steps worth killing a save at, by number: every one on a disk with the
// atomic exchange; without it only the switch differs, so only its steps.
std::vector<int> StopsWorthMaking(const QStringList& steps, bool twoStep)
{
    std::vector<int> stops;
    for (int stopAt = 1; stopAt <= steps.size(); ++stopAt)
        if (!twoStep || steps.indexOf("package staged") < stopAt)
            stops.push_back(stopAt);
    return stops;
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

// The program killed at every step of a save, on disks with and without the
// atomic exchange: the package is always the old project or the new one
// whole (without the exchange, once the next opening has put a package set
// aside back), the user's files are untouched, and the next opening leaves
// nothing of the interrupted save beside the package. Killed while the old
// package is being removed after the save, the new one is whole and a hidden
// folder without a data file waits for that opening.
TEST_F(SaveFaultsTest, ASaveKilledAtAnyStepLeavesTheOldOrTheNewPackageWhole)
{
    const Files oldOwn = OldOwnMembers();
    for (const bool twoStep : { false, true }) {
        // A whole save: the new package, and the steps it takes.
        MakeOldPackage(Package());
        const QStringList steps = StepsOfAWholeSave(Package(), twoStep);
        ASSERT_FALSE(steps.isEmpty());
        const Files newOwn = Tree(Package(), true);
        ASSERT_TRUE(newOwn.contains("xml_data.vyo") && newOwn.contains("backgrounds/image_1.bmp"));
        ASSERT_NE(newOwn, oldOwn);
        ASSERT_EQ(Tree(Package(), false), kForeignPackageFiles);

        // Each kill in a folder of its own, so that several can run at once.
        const std::vector<int> stops = StopsWorthMaking(steps, twoStep);
        std::vector<QMap<QString, QString>> environments;
        for (const int stopAt : stops) {
            const QString package = mDir.filePath(QStringLiteral("kill %1/Trip.vyop").arg(stopAt));
            MakeOldPackage(package);
            environments.push_back(StoppingSave(package, twoStep, stopAt));
        }
        const std::vector<test::ChildOutcome> killed = test::RunTestInChildren(kStoppingSave, environments);

        int sawOld = 0, sawNew = 0, killedRemoving = 0;
        for (size_t i = 0; i < stops.size(); ++i) {
            const QString package = environments[i]["VY_PACKAGE"];
            const std::string where = (twoStep ? "two-step switch, " : "exchange, ") + std::string("killed at step ")
                + std::to_string(stops[i]) + " (" + steps[stops[i] - 1].toStdString() + ")";
            ASSERT_TRUE(killed[i].crashed) << where << "\n" << killed[i].output.toStdString();
            const bool removing = steps[stops[i] - 1] == "old package item removed";
            if (removing) {
                ++killedRemoving;
                EXPECT_EQ(Tree(package, true), newOwn) << where;
                const QStringList leftovers = test::SaveLeftovers(package);
                EXPECT_EQ(leftovers.size(), 1) << where;
                for (const QString& leftover : leftovers)
                    EXPECT_FALSE(
                        QFileInfo::exists(QFileInfo(package).absolutePath() + "/" + leftover + "/xml_data.vyo"))
                        << where;
            }
            if (twoStep)
                ProjectPackageWriter::RemoveStaleStaging(package);
            const Files own = Tree(package, true);
            EXPECT_TRUE(own == oldOwn || own == newOwn) << where << ": " << own.keys().join(", ").toStdString();
            sawOld += own == oldOwn;
            sawNew += own == newOwn;
            EXPECT_EQ(Tree(package, false), kForeignPackageFiles) << where;

            ProjectPackageWriter::RemoveStaleStaging(package);
            EXPECT_TRUE(test::SaveLeftovers(package).isEmpty())
                << where << ": " << test::SaveLeftovers(package).join(", ").toStdString();
        }
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
        EXPECT_GT(killedRemoving, 0);
    }
}

// A package whose name takes all 255 bytes, beside a neighbour whose name
// differs only at its end and what a killed save of that one left (its old
// package set aside, on a disk without the atomic exchange). A save of the
// package killed at each kind of step, on disks with and without the exchange:
// what it left goes with the next save of the package and, as well (in a
// copy of the folder), with its next opening, as for a short name, and the
// neighbour's folders stay as they were; the neighbour's own opening (in
// another copy) puts it back and leaves all that is the package's.
TEST_F(SaveFaultsTest, WhatAKilledSaveOfALongNameLeavesGoesWithTheNextSaveOrOpeningAndANeighboursStays)
{
    const QString name = test::PackageNameOfBytes(255, "Trip ", QString::fromUtf8("\u65E5")); // 日
    ASSERT_TRUE(name.endsWith("x.vyop"));
    const QString neighbourName = name.chopped(6) + "y.vyop";
    ASSERT_EQ(neighbourName.toUtf8().size(), 255);
    const Files oldOwn = OldOwnMembers();

    const QString neighbourFolder = mDir.filePath("neighbour");
    const QString neighbour = neighbourFolder + "/" + neighbourName;
    MakeOldPackage(neighbour);
    const QStringList neighbourSteps = StepsOfAWholeSave(neighbour, true);
    ASSERT_TRUE(neighbourSteps.contains("old package set aside"));
    MakeOldPackage(neighbour);
    const test::ChildOutcome setAside = test::RunTestInChild(
        kStoppingSave, StoppingSave(neighbour, true, int(neighbourSteps.indexOf("old package set aside")) + 1));
    ASSERT_TRUE(setAside.crashed) << setAside.output.toStdString();
    ASSERT_FALSE(QFileInfo::exists(neighbour));
    const QStringList neighbours = test::Entries(neighbourFolder);
    ASSERT_EQ(neighbours.size(), 2);

    NewProject project;
    for (const bool twoStep : { false, true }) {
        const QString side = twoStep ? "two-step" : "exchange";
        const QString wholeFolder = mDir.filePath("whole " + side);
        MakeOldPackage(wholeFolder + "/" + name);
        const QStringList steps = StepsOfAWholeSave(wholeFolder + "/" + name, twoStep);
        ASSERT_FALSE(steps.isEmpty());
        const Files newOwn = Tree(wholeFolder + "/" + name, true);
        ASSERT_NE(newOwn, oldOwn);
        EXPECT_EQ(test::Entries(wholeFolder), QStringList { name });

        // At the first and the last step of each kind, where what is left differs.
        std::vector<int> stops;
        for (const int stopAt : StopsWorthMaking(steps, twoStep)) {
            const QString& step = steps[stopAt - 1];
            if (steps.indexOf(step) == stopAt - 1 || steps.lastIndexOf(step) == stopAt - 1)
                stops.push_back(stopAt);
        }
        std::vector<QMap<QString, QString>> environments;
        for (const int stopAt : stops) {
            const QString folder = mDir.filePath(QStringLiteral("kill %1 %2").arg(side).arg(stopAt));
            MakeOldPackage(folder + "/" + name);
            ASSERT_EQ(test::CopyFolder(neighbourFolder, folder), QString());
            environments.push_back(StoppingSave(folder + "/" + name, twoStep, stopAt));
        }
        const std::vector<test::ChildOutcome> killed = test::RunTestInChildren(kStoppingSave, environments);

        int leftSomething = 0;
        for (size_t i = 0; i < stops.size(); ++i) {
            const std::string where = side.toStdString() + ", killed at step " + std::to_string(stops[i]) + " ("
                + steps[stops[i] - 1].toStdString() + ")";
            ASSERT_TRUE(killed[i].crashed) << where << "\n" << killed[i].output.toStdString();
            const QString folder = QFileInfo(environments[i]["VY_PACKAGE"]).absolutePath();
            const QStringList tidy = Sorted(neighbours + QStringList { name });
            const QStringList left = test::Entries(folder);
            leftSomething += Sorted(left) != tidy;
            const QString opened = folder + " opened", neighbourOpened = folder + " neighbour opened";
            ASSERT_EQ(test::CopyFolder(folder, opened), QString()) << where;
            ASSERT_EQ(test::CopyFolder(folder, neighbourOpened), QString()) << where;

            // The neighbour's opening puts its package back and leaves all of ours.
            ProjectPackageWriter::RemoveStaleStaging(neighbourOpened + "/" + neighbourName);
            QStringList ours = left;
            for (const QString& entry : neighbours)
                ours.removeAll(entry);
            EXPECT_EQ(Sorted(test::Entries(neighbourOpened)), Sorted(ours + QStringList { neighbourName })) << where;
            EXPECT_EQ(Tree(neighbourOpened + "/" + neighbourName, true), oldOwn) << where;
            for (const QString& entry : ours)
                EXPECT_EQ(test::FilesUnder(neighbourOpened + "/" + entry), test::FilesUnder(folder + "/" + entry))
                    << where;

            EXPECT_TRUE(project.Save(folder + "/" + name)) << where << ": " << project.ErrorText().toStdString();
            ProjectPackageWriter::WaitForRemovals();
            ProjectPackageWriter::RemoveStaleStaging(opened + "/" + name);
            for (const QString& tidied : { folder, opened }) {
                const std::string how = where + (tidied == folder ? ", saved again" : ", opened");
                const Files own = Tree(tidied + "/" + name, true);
                EXPECT_TRUE(own == newOwn || (own == oldOwn && tidied == opened)) << how;
                EXPECT_EQ(Tree(tidied + "/" + name, false), kForeignPackageFiles) << how;
                EXPECT_EQ(Sorted(test::Entries(tidied)), tidy) << how;
                for (const QString& entry : neighbours)
                    EXPECT_EQ(test::FilesUnder(tidied + "/" + entry), test::FilesUnder(neighbourFolder + "/" + entry))
                        << how;
            }
        }
        EXPECT_GT(leftSomething, int(stops.size()) / 2) << side.toStdString();
    }
}

// Child: saves the new project over the package and ends at once, while the
// old package is still being removed (held after its first item until the
// end of the program stops the removal).
TEST(SaveFaultsChild, DISABLED_EndsWhileTheOldPackageIsRemoved)
{
    NewProject project;
    // Left to the end of the program on purpose: that is what stops the removal.
    new test::HeldRemoval;
    ASSERT_TRUE(project.Save(ChildEnv("VY_PACKAGE"))) << project.ErrorText().toStdString();
}

// A program that ends right after a save ends at once and cleanly, leaving
// the new package whole and, of the old one, a hidden folder without a data
// file that the next opening removes.
TEST_F(SaveFaultsTest, AProgramEndingWhileTheOldPackageIsRemovedLeavesItToTheNextOpening)
{
    MakeOldPackage(Package());
    const test::ChildOutcome child = test::RunTestInChild(
        QStringLiteral("SaveFaultsChild.DISABLED_EndsWhileTheOldPackageIsRemoved"), { { "VY_PACKAGE", Package() } });
    ASSERT_FALSE(child.crashed) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
    const Files own = Tree(Package(), true);
    EXPECT_TRUE(own.contains("xml_data.vyo") && own.contains("backgrounds/image_1.bmp"));
    EXPECT_NE(own, OldOwnMembers());
    EXPECT_EQ(Tree(Package(), false), kForeignPackageFiles);
    const QStringList leftovers = test::SaveLeftovers(Package());
    ASSERT_EQ(leftovers.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath(leftovers[0] + "/xml_data.vyo")));
    EXPECT_FALSE(test::FilesUnder(mDir.filePath(leftovers[0])).isEmpty());

    ProjectPackageWriter::RemoveStaleStaging(Package());
    EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty());
    EXPECT_EQ(Tree(Package(), true), own);
}

// ---- A rename that fails --------------------------------------------------

// Child: saves on a disk whose rename takes no flags and that turns read-only
// once the package is staged, a new package and one over an old package:
// the save fails naming that cause, and an old package stays whole.
TEST(SaveFaultsChild, DISABLED_SavesOnADiskThatTurnsReadOnlyBeforeTheSwitch)
{
    test::SmallDisk disk;
    QString why;
    ASSERT_TRUE(disk.Mount(8 << 20, &why)) << why.toStdString();
    NewProject project;
    for (const bool replacing : { false, true }) {
        const std::string where = replacing ? "over an old package" : "a new package";
        const QString package = disk.FilePath(replacing ? "Old.vyop" : "New.vyop");
        if (replacing)
            MakeOldPackage(package);
        bool readOnly = false;
        ProjectTestSeams::SetDisk({ true, false });
        PlatformTestSeams::SetSaveStepHook([&](const char* step) {
            if (std::strcmp(step, "package staged") == 0)
                readOnly = disk.SetReadOnly(true);
        });
        const bool saved = project.Save(package);
        PlatformTestSeams::SetSaveStepHook({});
        ProjectTestSeams::SetDisk({});
        ASSERT_TRUE(readOnly) << where;
        ASSERT_TRUE(disk.SetReadOnly(false)) << where;

        EXPECT_FALSE(saved) << where;
        EXPECT_EQ(project.ErrorText(), "The project could not be saved: The disk is read-only.")
            << where << ": " << project.ErrorText().toStdString();
        if (replacing) {
            EXPECT_EQ(Tree(package, true), OldOwnMembers()) << where;
            EXPECT_EQ(Tree(package, false), kForeignPackageFiles) << where;
        } else {
            EXPECT_FALSE(QFileInfo::exists(package)) << where;
        }
    }
}

TEST_F(SaveFaultsTest, ASaveWhoseSwitchFailsOnADiskWithoutRenameFlagsNamesTheCause)
{
    test::ExpectChildPassesOnOwnTmpfs("SaveFaultsChild.DISABLED_SavesOnADiskThatTurnsReadOnlyBeforeTheSwitch");
}

// Child: saves over an old package on a disk that turns read-only before the
// save or at any one of its steps where the disk lets it (not while a file is
// open for writing): a save that fails says so in the one message of a
// read-only disk and keeps the old package; one that the disk let finish has
// written the whole project. Either way the next opening leaves nothing beside.
TEST(SaveFaultsChild, DISABLED_SavesOnADiskThatTurnsReadOnlyAtAnyStep)
{
    test::SmallDisk disk;
    QString why;
    ASSERT_TRUE(disk.Mount(8 << 20, &why)) << why.toStdString();
    QTemporaryDir work;
    NewProject project;
    ASSERT_TRUE(project.Save(work.filePath("Reference.vyop")));
    const Files newOwn = Tree(work.filePath("Reference.vyop"), true);
    const QString package = disk.FilePath("Trip.vyop");

    // Pictures are written on worker threads: steps are counted across all of them.
    std::mutex mutex;
    int steps = 0, turnAt = -1;
    QString turnedAt;
    PlatformTestSeams::SetSaveStepHook([&](const char* step) {
        const std::lock_guard<std::mutex> guard(mutex);
        if (++steps == turnAt && disk.SetReadOnly(true))
            turnedAt = QString::fromLatin1(step);
    });
    MakeOldPackage(package);
    ASSERT_TRUE(project.Save(package)) << project.ErrorText().toStdString();
    ProjectPackageWriter::WaitForRemovals();
    const int wholeSave = steps;

    int failures = 0, successes = 0;
    for (int at = 0; at <= wholeSave; ++at) {
        MakeOldPackage(package);
        {
            const std::lock_guard<std::mutex> guard(mutex);
            steps = 0;
            turnAt = at;
            turnedAt.clear();
        }
        if (at == 0) {
            ASSERT_TRUE(disk.SetReadOnly(true));
            turnedAt = QStringLiteral("before the save");
        }
        const bool saved = project.Save(package);
        ProjectPackageWriter::WaitForRemovals();
        ASSERT_TRUE(disk.SetReadOnly(false)) << at;
        const QString turned = [&] {
            const std::lock_guard<std::mutex> guard(mutex);
            return turnedAt;
        }();
        if (turned.isEmpty())
            continue; // the disk was busy at this step
        const std::string where = "step " + std::to_string(at) + " (" + turned.toStdString() + ")";
        const Files own = Tree(package, true);
        if (saved) {
            ++successes;
            EXPECT_EQ(own, newOwn) << where;
        } else {
            ++failures;
            EXPECT_EQ(project.ErrorText(), "The project could not be saved: The disk is read-only.")
                << where << ": " << project.ErrorText().toStdString();
            EXPECT_EQ(own, OldOwnMembers()) << where;
        }
        EXPECT_EQ(Tree(package, false), kForeignPackageFiles) << where;
        ProjectPackageWriter::RemoveStaleStaging(package);
        EXPECT_TRUE(test::SaveLeftovers(package).isEmpty()) << where;
    }
    PlatformTestSeams::SetSaveStepHook({});
    EXPECT_GT(failures, 2);
    EXPECT_GT(successes, 0);
}

TEST_F(SaveFaultsTest, SavesOnADiskThatTurnsReadOnlyFailWithTheCauseOrWriteTheWholeProject)
{
    test::ExpectChildPassesOnOwnTmpfs("SaveFaultsChild.DISABLED_SavesOnADiskThatTurnsReadOnlyAtAnyStep");
}

// ---- The user's items in the way --------------------------------------------

// A folder of the user's where the save puts one of its pictures: the save
// fails naming that member, not the package folder it lies in, and the old
// package, the folder with what it holds included, stays as it was.
TEST_F(SaveFaultsTest, AFolderWhereThePackageKeepsAPictureIsNamedAndKept)
{
    NewProject project;
    for (const QString member : { "backgrounds/image_1.bmp", "icons/mask_1.bmp" }) {
        MakeOldPackage(Package());
        QFile::remove(Package() + "/" + member);
        ASSERT_TRUE(test::WriteFile(Package() + "/" + member + "/mine.txt", "the user's"));
        const Files before = test::FilesUnder(Package());
        mMessages.Clear();
        EXPECT_FALSE(project.Save(Package())) << member.toStdString();
        // The one message the window shows is the save's cause.
        EXPECT_TRUE(mMessages.Messages().isEmpty()) << member.toStdString();
        EXPECT_EQ(project.ErrorText(),
            "The project could not be saved: \"" + member
                + "\" in the package could not be kept (Another item of that name is in the way).")
            << project.ErrorText().toStdString();
        EXPECT_EQ(test::FilesUnder(Package()), before) << member.toStdString();
        EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty()) << member.toStdString();
    }
}

// ---- Full disks ------------------------------------------------------------

// A disk that fills up anywhere in the save (writes fail after a number of
// bytes): the save fails with the cause, the old package and the user's
// files are as they were, and nothing is left beside.
TEST_F(SaveFaultsTest, ASaveThatRunsOutOfDiskKeepsTheOldPackageAndSaysWhy)
{
    NewProject project;
    const QString reference = mDir.filePath("Reference.vyop");
    ASSERT_TRUE(project.Save(reference));
    const Files newOwn = Tree(reference, true);
    qint64 total = 0;
    for (const QByteArray& bytes : newOwn)
        total += bytes.size();

    const Files oldOwn = OldOwnMembers();
    std::vector<qint64> budgets;
    for (int i = 0; i < 24; ++i)
        budgets.push_back(total * i / 24);
    budgets.push_back(total - 1);
    for (const qint64 budget : budgets) {
        MakeOldPackage(Package());
        mMessages.Clear();
        bool saved = false;
        {
            test::InjectedWriteFailure failure(budget);
            saved = project.Save(Package());
        }
        EXPECT_FALSE(saved) << budget;
        EXPECT_TRUE(mMessages.Messages().isEmpty()) << budget;
        EXPECT_EQ(project.ErrorText(), "The project could not be saved: The disk is full.") << budget;
        EXPECT_EQ(Tree(Package(), true), oldOwn) << budget;
        EXPECT_EQ(Tree(Package(), false), kForeignPackageFiles) << budget;
        EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty()) << budget;
    }
    MakeOldPackage(Package());
    {
        test::InjectedWriteFailure failure(total);
        EXPECT_TRUE(project.Save(Package()));
    }
    EXPECT_EQ(Tree(Package(), true), newOwn);
}

namespace {

// Saves the new project over the old package on a small disk once in each of
// `rounds` ways of filling it up (fill(round) does it and says how full the
// disk is, or returns nothing when it cannot): each save writes the whole
// project, or fails with the one message of a full disk and keeps the old
// package; the user's files stay and nothing is left beside. Some saves of
// each kind.
void ExpectSavesOnFilledDisks(test::SmallDisk& disk, int rounds, const std::function<std::string(int round)>& fill)
{
    QTemporaryDir work;
    test::MessageRecorder messages;
    NewProject project;
    ASSERT_TRUE(project.Save(work.filePath("Reference.vyop")));
    const Files newOwn = Tree(work.filePath("Reference.vyop"), true);
    const Files oldOwn = OldOwnMembers();

    const QString package = disk.FilePath("Trip.vyop");
    int failures = 0, successes = 0;
    for (int round = 0; round < rounds; ++round) {
        disk.Unfill();
        disk.RemoveItems();
        MakeOldPackage(package);
        const std::string where = fill(round);
        ASSERT_FALSE(where.empty()) << "round " << round;
        messages.Clear();
        const bool saved = project.Save(package);
        // The old package's room comes back before the next round fills the disk.
        ProjectPackageWriter::WaitForRemovals();
        const Files own = Tree(package, true);
        if (saved) {
            ++successes;
            EXPECT_EQ(own, newOwn) << where;
        } else {
            ++failures;
            EXPECT_EQ(own, oldOwn) << where;
            EXPECT_TRUE(messages.Messages().isEmpty()) << where;
            // Worded alike wherever the save runs out, its first folder included.
            EXPECT_EQ(project.ErrorText(), "The project could not be saved: The disk is full.")
                << where << ": " << project.ErrorText().toStdString();
        }
        EXPECT_EQ(Tree(package, false), kForeignPackageFiles) << where;
        EXPECT_TRUE(test::SaveLeftovers(package).isEmpty()) << where;
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(successes, 0);
}

} // namespace

// Child: the same on a real tmpfs, with the free space swept a page at a
// time from none to more than the save needs.
TEST(SaveFaultsChild, DISABLED_SavesOnANearlyFullDisk)
{
    test::SmallDisk disk;
    QString why;
    ASSERT_TRUE(disk.Mount(8 << 20, &why)) << why.toStdString();
    QTemporaryDir work;
    ASSERT_TRUE(NewProject().Save(work.filePath("Reference.vyop")));
    qint64 needed = 0;
    for (const QByteArray& bytes : Tree(work.filePath("Reference.vyop"), true))
        needed += bytes.size();
    const int pages = int((needed + 64 * 1024) / 4096) + 1;
    ExpectSavesOnFilledDisks(disk, pages, [&](int page) {
        return disk.LeaveFree(qint64(page) * 4096) ? std::to_string(disk.Free()) + " bytes free" : std::string();
    });
}

TEST_F(SaveFaultsTest, SavesOnANearlyFullDiskFailWithTheCauseOrWriteTheWholeProject)
{
    test::ExpectChildPassesOnOwnTmpfs("SaveFaultsChild.DISABLED_SavesOnANearlyFullDisk");
}

// Child: a tmpfs with room for so many more files and folders, from none to
// more than the save makes: a full disk too, wherever the save runs out.
TEST(SaveFaultsChild, DISABLED_SavesOnADiskWithRoomForFewItems)
{
    test::SmallDisk disk;
    QString why;
    ASSERT_TRUE(disk.Mount(8 << 20, &why, 256)) << why.toStdString();
    ExpectSavesOnFilledDisks(disk, 41, [&](int items) {
        return disk.LeaveRoomForItems(items) ? std::to_string(items) + " items free" : std::string();
    });
}

TEST_F(SaveFaultsTest, SavesOnADiskWithRoomForFewItemsFailWithTheCauseOrWriteTheWholeProject)
{
    test::ExpectChildPassesOnOwnTmpfs("SaveFaultsChild.DISABLED_SavesOnADiskWithRoomForFewItems");
}
