/*
 * Tests that ProjectPackageWriter saves a project package folder whole or not at all. A save runs
 * Begin, then WriteDataFile, whose callback writes pictures into the staging folder and lines into
 * the data file, then Commit. The old package is set aside as a hidden sibling whose removal
 * WaitForRemovals waits for. The tests check that files the writer does not own, by IsOwnMember,
 * keep their contents, non-UTF-8 names, links and folder mode on disks with and without atomic
 * exchange and file links. They also check that own members linking out of the package are
 * replaced, and that the next save or RemoveStaleStaging clears leftovers of interrupted saves.
 */
#include "project/ProjectPackageWriter.h"

#include "persistence/UberWriteable.h"
#include "project/ProjectTestSeams.h"

#include "tests/support/HeldRemoval.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vy;

namespace {
using test::ReadFile;

// Wraps the helper in ASSERT_TRUE; in a void function a failed assertion returns only from this
// helper, not from the calling test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(test::WriteFile(path, bytes));
}

// Stands for the model's writers: one picture into the staging folder, then lines.
bool SaveBody(ProjectPackageWriter& w, const QByteArray& picture, bool pictureOk)
{
    // The picture goes by path into the staging folder, beside the data file's writer. Returning
    // pictureOk as false makes WriteDataFile fail.
    return w.WriteDataFile([&](UberWriteable& out) {
        WriteFile(w.StagingFolder() + "/icons/icon_1.bmp", picture);
        out.WriteLine("<?xml version=\"1.0\"?>");
        out.WriteLine("<VoyentEffectDoc version=\"2.9.1\">");
        out.WriteLine("</VoyentEffectDoc>");
        return pictureOk;
    });
}
} // namespace

class ProjectPackageWriterTest : public ::testing::Test
{
protected:
    // The old packages of the saves go before the folder does.
    void TearDown() override { ProjectPackageWriter::WaitForRemovals(); }

    // Each test's own temporary folder. The package is Trip.vyop directly inside it, so its hidden
    // leftovers are siblings there.
    QTemporaryDir mDir;
    QString Package() const { return mDir.path() + "/Trip.vyop"; }
};

TEST_F(ProjectPackageWriterTest, WritesANewPackage)
{
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    ASSERT_TRUE(SaveBody(w, "new", true));
    ASSERT_TRUE(w.Commit()) << w.ErrorText().toStdString();
    // The data file starts with the first line the callback wrote, followed by a newline.
    EXPECT_TRUE(ReadFile(Package() + "/xml_data.vyo").startsWith("<?xml version=\"1.0\"?>\n"));
    EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "new");
    // No staging folder is left behind.
    EXPECT_EQ(test::Entries(mDir.path()), QStringList { "Trip.vyop" });
}

TEST_F(ProjectPackageWriterTest, AFailedSaveLeavesTheOldPackageIntact)
{
    WriteFile(Package() + "/xml_data.vyo", "old data");
    WriteFile(Package() + "/icons/icon_1.bmp", "old icon");
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    // The failed callback ends the save before Commit, which is never called.
    EXPECT_FALSE(SaveBody(w, "new", false));
    EXPECT_FALSE(w.ErrorText().isEmpty());
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "old data");
    EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "old icon");
    // Only the package remains beside it, so the staging folder was removed.
    EXPECT_EQ(test::Entries(mDir.path()), QStringList { "Trip.vyop" });
}

TEST_F(ProjectPackageWriterTest, ResavingDropsStaleOwnMembersAndKeepsForeignFiles)
{
    WriteFile(Package() + "/xml_data.vyo", "old data");
    WriteFile(Package() + "/icons/icon_7.bmp", "stale");
    WriteFile(Package() + "/icons/mask_7.bmp", "stale");
    WriteFile(Package() + "/notes.txt", "mine");
    WriteFile(Package() + "/icons/sketch.png", "mine too");
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    ASSERT_TRUE(SaveBody(w, "new", true));
    ASSERT_TRUE(w.Commit());
    // Members numbered 7 go because this save wrote only icon_1, while the user's files stay, even
    // inside icons.
    EXPECT_FALSE(QFile::exists(Package() + "/icons/icon_7.bmp"));
    EXPECT_FALSE(QFile::exists(Package() + "/icons/mask_7.bmp"));
    EXPECT_EQ(ReadFile(Package() + "/notes.txt"), "mine");
    EXPECT_EQ(ReadFile(Package() + "/icons/sketch.png"), "mine too");
}

TEST_F(ProjectPackageWriterTest, NeverDeletesAPlainFileOrAForeignFolder)
{
    WriteFile(Package(), "a plain file");
    ProjectPackageWriter w;
    // Begin refuses both a plain file and a folder holding none of the writer's own members, and
    // each keeps its contents.
    EXPECT_FALSE(w.Begin(Package()));
    EXPECT_EQ(ReadFile(Package()), "a plain file");

    const QString foreign = mDir.path() + "/Photos.vyop";
    WriteFile(foreign + "/holiday.jpg", "photo");
    EXPECT_FALSE(w.Begin(foreign));
    EXPECT_EQ(ReadFile(foreign + "/holiday.jpg"), "photo");
}

TEST(ProjectPackageWriter, OwnMembers)
{
    // Only the exact patterns count: a letter for the number, another extension, a deeper folder
    // or a path climbing out with ".." all fail.
    for (const char* own : { "xml_data.vyo", "icons/icon_1.bmp", "icons/mask_12.bmp", "backgrounds/image_1.bmp" })
        EXPECT_TRUE(ProjectPackageWriter::IsOwnMember(own)) << own;
    for (const char* other :
        { "notes.txt", "icons/icon_a.bmp", "icons/icon_1.png", "backgrounds/x/image_1.bmp", "../xml_data.vyo" })
        EXPECT_FALSE(ProjectPackageWriter::IsOwnMember(other)) << other;
}

namespace {

// Gives the inode of the path itself without following a link, or 0 when lstat fails.
ino_t Inode(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST_F(ProjectPackageWriterTest, TheUsersFilesStayTheSameFilesOnEveryKindOfDisk)
{
    struct Case
    {
        const char* disk;
        ProjectTestSeams::Disk options;
        bool sameFiles;
    };
    // sameFiles is false only without file links, where the user's files come back as new files
    // with the same contents rather than the same inodes.
    const Case cases[] = {
        { "with exchange and links", {}, true },
        { "without the atomic exchange", { true, false }, true },
        { "without file links", { false, true }, false },
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh package holding a symlink, an empty folder and mode 0750,
        // all of which must survive the save.
        QDir(Package()).removeRecursively();
        WriteFile(Package() + "/xml_data.vyo", "old data");
        WriteFile(Package() + "/icons/icon_1.bmp", "old icon");
        ASSERT_TRUE(test::WriteFiles(Package(), test::kForeignPackageFiles)) << c.disk;
        ASSERT_TRUE(QDir(Package()).mkpath("Empty folder"));
        ASSERT_EQ(::symlink("notes.txt", QFile::encodeName(Package() + "/link to notes").constData()), 0);
        ::chmod(QFile::encodeName(Package()).constData(), 0750);
        const ino_t notes = Inode(Package() + "/notes.txt");

        ProjectTestSeams::SetDisk(c.options);
        ProjectPackageWriter w;
        ASSERT_TRUE(w.Begin(Package()));
        ASSERT_TRUE(SaveBody(w, "new", true));
        const bool committed = w.Commit();
        // The seam is reset before the assertion, since a failed ASSERT returns at once and would
        // leave the odd disk for later tests.
        ProjectTestSeams::SetDisk({});
        ASSERT_TRUE(committed) << c.disk << ": " << w.ErrorText().toStdString();

        EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "new") << c.disk;
        for (auto f = test::kForeignPackageFiles.begin(); f != test::kForeignPackageFiles.end(); ++f)
            EXPECT_EQ(ReadFile(Package() + "/" + f.key()), f.value()) << c.disk << " " << f.key().toStdString();
        EXPECT_EQ(Inode(Package() + "/notes.txt") == notes, c.sameFiles) << c.disk;
        EXPECT_TRUE(QFileInfo(Package() + "/Empty folder").isDir()) << c.disk;
        // The link stays a link to notes.txt and now resolves inside the new package.
        EXPECT_EQ(QFileInfo(Package() + "/link to notes").symLinkTarget(), Package() + "/notes.txt") << c.disk;
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(Package()).constData(), &info), 0);
        // Only the permission bits are compared, not the file type bits of st_mode.
        EXPECT_EQ(info.st_mode & 07777, 0750u) << c.disk;
        EXPECT_TRUE(ProjectPackageWriter::WaitForRemovals()) << c.disk;
        // No hidden saving or replaced folder of this package remains once the removals are done.
        EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty()) << c.disk;
    }
}

namespace {

// Files by their name's bytes, which need not be UTF-8 (Qt's file classes
// cannot reach such a name).
bool WriteBytesNamed(const std::string& path, const std::string& bytes)
{
    // Missing parent folders are created first and their error is ignored, so a failure shows only
    // as the stream failing.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    return bool(out << bytes);
}

// Reads the whole file; a missing one yields an empty string.
std::string ReadBytesNamed(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The user's files and folders whose names are not UTF-8 (a Latin-1 "é", a
// lone byte) are kept by a save under those very names, on a disk with file
// links and on one without, and so outlive the old package.
TEST_F(ProjectPackageWriterTest, TheUsersFilesWhoseNamesAreNotUtf8AreKept)
{
    // The package path as bytes, onto which the raw non-UTF-8 names are joined.
    const std::string package = QFile::encodeName(Package()).toStdString();
    const std::map<std::string, std::string> foreign = {
        { "Caf\xE9.txt", "a Latin-1 name" },
        { "Photos \xE9t\xE9/beach.jpg", "in a folder of such a name" },
        { "icons/\xFF", "a lone byte" },
    };
    for (const bool noLinks : { false, true }) {
        QDir(Package()).removeRecursively();
        WriteFile(Package() + "/xml_data.vyo", "old data");
        for (const auto& [name, bytes] : foreign)
            ASSERT_TRUE(WriteBytesNamed(package + "/" + name, bytes)) << name;

        // The first flag is off in both rounds; the second turns file links off in the second
        // round, where the files are reported as copied rather than linked.
        ProjectTestSeams::SetDisk({ false, noLinks });
        ProjectPackageWriter w;
        ASSERT_TRUE(w.Begin(Package()));
        ASSERT_TRUE(SaveBody(w, "new", true));
        const bool committed = w.Commit();
        ProjectTestSeams::SetDisk({});
        ASSERT_TRUE(committed) << w.ErrorText().toStdString();
        ASSERT_TRUE(ProjectPackageWriter::WaitForRemovals());

        EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "new");
        for (const auto& [name, bytes] : foreign)
            EXPECT_EQ(ReadBytesNamed(package + "/" + name), bytes) << name << (noLinks ? ", copied" : ", linked");
        EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty());
    }
}

TEST_F(ProjectPackageWriterTest, LeftoversOfInterruptedSavesOfThisPackageAloneAreRemoved)
{
    WriteFile(Package() + "/xml_data.vyo", "old data");
    const QString parent = mDir.path();
    WriteFile(parent + "/.Trip.vyop-saving-AbC123/icons/icon_1.bmp", "stale");
    WriteFile(parent + "/.Trip.vyop-replaced-XyZ789/xml_data.vyo", "stale old");
    // Not ours, or not left over: kept.
    WriteFile(parent + "/.Trip.vyop-saving-Held01/xml_data.vyo", "a save running now");
    WriteFile(parent + "/.Trip.vyop-saving-TooLong1/x", "other");
    WriteFile(parent + "/.Other.vyop-saving-AbC123/x", "other package");
    WriteFile(parent + "/Trip.vyop-saving-AbC123/x", "not hidden");
    WriteFile(parent + "/elsewhere/precious.txt", "precious");
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(parent + "/.Trip.vyop-saving-Link01").constData()), 0);
    // The lock is held until after the removals are waited for, so that folder is seen as in use
    // throughout the save.
    const int held = ::open(QFile::encodeName(parent + "/.Trip.vyop-saving-Held01").constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    ASSERT_TRUE(SaveBody(w, "new", true));
    ASSERT_TRUE(w.Commit());
    ProjectPackageWriter::WaitForRemovals();
    ::close(held);

    EXPECT_EQ(test::SaveLeftovers(Package()),
        (QStringList { ".Trip.vyop-saving-Held01", ".Trip.vyop-saving-Link01", ".Trip.vyop-saving-TooLong1" }));
    EXPECT_TRUE(QFile::exists(parent + "/.Other.vyop-saving-AbC123/x"));
    EXPECT_TRUE(QFile::exists(parent + "/Trip.vyop-saving-AbC123/x"));
    EXPECT_EQ(ReadFile(parent + "/elsewhere/precious.txt"), "precious");

    // Once no save holds it, the next opening removes it (and leaves the link).
    ProjectPackageWriter::RemoveStaleStaging(Package());
    EXPECT_EQ(
        test::SaveLeftovers(Package()), (QStringList { ".Trip.vyop-saving-Link01", ".Trip.vyop-saving-TooLong1" }));
    // Removal never followed the link into elsewhere.
    EXPECT_EQ(ReadFile(parent + "/elsewhere/precious.txt"), "precious");
}

// Leftovers of the longest names whose folders fit in a name in full
// (".<name>-saving-XXXXXX" at 240 bytes, "-replaced-" at 238), as earlier
// saves left them: the next save and the next opening remove them, and leave
// those of a neighbour whose name differs only at its end.
TEST_F(ProjectPackageWriterTest, FullNamedLeftoversOfTheLongestNamesGoAndANeighboursStay)
{
    const std::pair<int, QString> cases[] = { { 240, "-saving-AbC123" }, { 238, "-replaced-XyZ789" } };
    for (const auto& [bytes, kind] : cases) {
        // The two names share start and differ only by x or y before .vyop, so the neighbour's
        // leftover must survive a match made on this package's name.
        const QString start
            = test::PackageNameOfBytes(bytes - 1, "Trip ", QString::fromUtf8("\u65E5")).chopped(5); // 日
        const QString name = start + "x.vyop";
        const QString left = "." + name + kind, neighbours = "." + start + "y.vyop" + kind;
        const QString package = mDir.path() + "/" + name;
        // Each length is cleaned once by a full save and once by RemoveStaleStaging alone.
        for (const bool bySave : { true, false }) {
            const std::string where = std::to_string(bytes) + (bySave ? " bytes, saved" : " bytes, opened");
            WriteFile(package + "/xml_data.vyo", "old data");
            WriteFile(mDir.path() + "/" + left + "/xml_data.vyo", "stale");
            WriteFile(mDir.path() + "/" + neighbours + "/xml_data.vyo", "the neighbour's");
            if (bySave) {
                ProjectPackageWriter w;
                ASSERT_TRUE(w.Begin(package)) << w.ErrorText().toStdString();
                ASSERT_TRUE(SaveBody(w, "new", true));
                ASSERT_TRUE(w.Commit()) << w.ErrorText().toStdString();
                ProjectPackageWriter::WaitForRemovals();
            } else {
                ProjectPackageWriter::RemoveStaleStaging(package);
            }
            // Only the neighbour's leftover and the package itself remain.
            EXPECT_EQ(test::Entries(mDir.path()), (QStringList { neighbours, name })) << where;
            EXPECT_EQ(ReadFile(mDir.path() + "/" + neighbours + "/xml_data.vyo"), "the neighbour's") << where;
        }
        // Cleared before the next length so its listing starts empty.
        QDir(package).removeRecursively();
        QDir(mDir.path() + "/" + neighbours).removeRecursively();
    }
}

TEST_F(ProjectPackageWriterTest, APackageSetAsideByAnInterruptedSaveIsPutBack)
{
    // A save on a disk without the atomic exchange, stopped between its two renames.
    WriteFile(mDir.path() + "/.Trip.vyop-replaced-AbC123/xml_data.vyo", "old data");
    WriteFile(mDir.path() + "/.Trip.vyop-replaced-AbC123/notes.txt", "mine");
    WriteFile(mDir.path() + "/.Trip.vyop-saving-XyZ789/xml_data.vyo", "new data");
    // With no package at the path, the set-aside folder comes back under the package's name and
    // the saving folder is dropped.
    ProjectPackageWriter::RemoveStaleStaging(Package());
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "old data");
    EXPECT_EQ(ReadFile(Package() + "/notes.txt"), "mine");
    EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty());
}

TEST_F(ProjectPackageWriterTest, APackageReachedThroughALinkIsSavedWhereTheLinkLeads)
{
    const QString real = mDir.path() + "/Real.vyop";
    WriteFile(real + "/xml_data.vyo", "old data");
    WriteFile(real + "/notes.txt", "mine");
    ASSERT_EQ(::symlink("Real.vyop", QFile::encodeName(Package()).constData()), 0);
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    ASSERT_TRUE(SaveBody(w, "new", true));
    ASSERT_TRUE(w.Commit()) << w.ErrorText().toStdString();
    // The package path stays a link; the save lands in Real.vyop and keeps the user's notes.
    EXPECT_TRUE(QFileInfo(Package()).isSymLink());
    EXPECT_EQ(ReadFile(real + "/icons/icon_1.bmp"), "new");
    EXPECT_EQ(ReadFile(real + "/notes.txt"), "mine");
}

TEST_F(ProjectPackageWriterTest, OwnMembersThatAreLinksOutOfThePackageAreReplacedNeverWrittenThrough)
{
    const QString outside = mDir.path() + "/outside";
    WriteFile(outside + "/data.vyo", "the user's text");
    WriteFile(outside + "/picture.bmp", "the user's picture");
    WriteFile(outside + "/backgrounds/image_1.bmp", "the user's map");
    ASSERT_TRUE(QDir().mkpath(Package() + "/icons"));
    // Three own members are links out of the package: the data file, an icon, and the whole
    // backgrounds folder.
    ASSERT_EQ(::symlink("../outside/data.vyo", QFile::encodeName(Package() + "/xml_data.vyo").constData()), 0);
    ASSERT_EQ(
        ::symlink("../../outside/picture.bmp", QFile::encodeName(Package() + "/icons/icon_1.bmp").constData()), 0);
    ASSERT_EQ(::symlink("../outside/backgrounds", QFile::encodeName(Package() + "/backgrounds").constData()), 0);

    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    ASSERT_TRUE(w.WriteDataFile([&](UberWriteable& out) {
        WriteFile(w.StagingFolder() + "/icons/icon_1.bmp", "new icon");
        WriteFile(w.StagingFolder() + "/backgrounds/image_1.bmp", "new map");
        out.WriteLine("new data");
        return true;
    }));
    ASSERT_TRUE(w.Commit()) << w.ErrorText().toStdString();

    // The targets outside keep their contents, so nothing was written through a link, and the
    // members are now plain files and folders.
    EXPECT_EQ(ReadFile(outside + "/data.vyo"), "the user's text");
    EXPECT_EQ(ReadFile(outside + "/picture.bmp"), "the user's picture");
    EXPECT_EQ(ReadFile(outside + "/backgrounds/image_1.bmp"), "the user's map");
    for (const char* member : { "/xml_data.vyo", "/icons/icon_1.bmp", "/backgrounds" })
        EXPECT_FALSE(QFileInfo(Package() + member).isSymLink()) << member;
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "new data\n");
    EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "new icon");
    EXPECT_EQ(ReadFile(Package() + "/backgrounds/image_1.bmp"), "new map");
}

// Saves over a package with its own members, files of the user's and a
// folder of its own, as the tests below start.
class OldPackageTest : public ProjectPackageWriterTest
{
protected:
    // icon_2 is an own member that the later saves do not write, so it must be gone once the old
    // packages are removed.
    void SetUp() override
    {
        WriteFile(Package() + "/xml_data.vyo", "old data");
        WriteFile(Package() + "/icons/icon_1.bmp", "old icon");
        WriteFile(Package() + "/icons/icon_2.bmp", "old icon 2");
        ASSERT_TRUE(test::WriteFiles(Package(), test::kForeignPackageFiles));
    }
    // Runs the three steps and stops at the first failure; any error text fails the test through
    // the expectation even when false is returned.
    bool Save(const QByteArray& data, const QByteArray& icon)
    {
        ProjectPackageWriter w;
        const bool saved = w.Begin(Package()) && w.WriteDataFile([&](UberWriteable& out) {
            WriteFile(w.StagingFolder() + "/icons/icon_1.bmp", icon);
            out.WriteLine(QString::fromUtf8(data));
            return true;
        }) && w.Commit();
        EXPECT_TRUE(w.ErrorText().isEmpty()) << w.ErrorText().toStdString();
        return saved;
    }
    // The package's files that are not own members, for comparison with the ones SetUp wrote.
    test::Files Foreign() const
    {
        return test::FilesUnder(
            Package(), [](const QString& relative) { return !ProjectPackageWriter::IsOwnMember(relative); });
    }
    // The hidden folder of the old package while it is being removed.
    QString Leftover() const
    {
        // Empty unless exactly one leftover exists, so an extra or missing one fails the callers'
        // checks.
        const QStringList leftovers = test::SaveLeftovers(Package());
        return leftovers.size() == 1 ? mDir.path() + "/" + leftovers[0] : QString();
    }
};

// The save returns with the old package still going, its data file first; a
// second save right after leaves that folder to its removal and replaces the
// package, as a Save As elsewhere leaves it; once the removals are done
// nothing of either old package is left.
TEST_F(OldPackageTest, TheOldPackageGoesAfterTheSaveAndASecondSaveRightAfterWorks)
{
    // While held lives, the old package's removal stops part-way, so its state can be checked
    // until Release.
    test::HeldRemoval held;
    ASSERT_TRUE(Save("new data", "new icon"));
    ASSERT_TRUE(held.WaitUntilHeld());
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "new data\n");
    const QString old = Leftover();
    ASSERT_FALSE(old.isEmpty()) << test::SaveLeftovers(Package()).join(", ").toStdString();
    // The removal has already taken the data file from the old folder, but other files remain.
    EXPECT_FALSE(QFileInfo::exists(old + "/xml_data.vyo"));
    EXPECT_FALSE(test::FilesUnder(old).isEmpty());

    ASSERT_TRUE(Save("newer data", "newer icon"));
    // The second save did not wait for the held removal: the first old folder is still there.
    EXPECT_TRUE(test::SaveLeftovers(Package()).contains(QFileInfo(old).fileName()));
    // A Save As elsewhere meanwhile neither waits for it nor touches it.
    ProjectPackageWriter elsewhere;
    ASSERT_TRUE(elsewhere.Begin(mDir.path() + "/Elsewhere.vyop"));
    ASSERT_TRUE(SaveBody(elsewhere, "elsewhere icon", true));
    ASSERT_TRUE(elsewhere.Commit()) << elsewhere.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(mDir.path() + "/Elsewhere.vyop/icons/icon_1.bmp"), "elsewhere icon");
    EXPECT_TRUE(QFileInfo::exists(old));
    held.Release();
    EXPECT_TRUE(ProjectPackageWriter::WaitForRemovals());
    EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty()) << test::SaveLeftovers(Package()).join(", ").toStdString();
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "newer data\n");
    EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "newer icon");
    // icon_2 went with the old package and neither save wrote it again.
    EXPECT_FALSE(QFileInfo::exists(Package() + "/icons/icon_2.bmp"));
    EXPECT_EQ(Foreign(), test::kForeignPackageFiles);
}

// A removal told to stop (the program ends) leaves a hidden folder without
// the data file, never a second package; the next opening removes it.
TEST_F(OldPackageTest, ARemovalStoppedPartWayIsFinishedByTheNextOpening)
{
    test::HeldRemoval held;
    ASSERT_TRUE(Save("new data", "new icon"));
    // A zero wait returns false while a removal is still held.
    EXPECT_FALSE(ProjectPackageWriter::WaitForRemovals(std::chrono::milliseconds(0)));
    const QString old = Leftover();
    ASSERT_FALSE(old.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(old + "/xml_data.vyo"));
    EXPECT_FALSE(test::FilesUnder(old).isEmpty());

    // The next opening clears the folder the stopped removal left, and the new package and the
    // user's files stay.
    ProjectPackageWriter::RemoveStaleStaging(Package());
    EXPECT_TRUE(test::SaveLeftovers(Package()).isEmpty());
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "new data\n");
    EXPECT_EQ(Foreign(), test::kForeignPackageFiles);
}
