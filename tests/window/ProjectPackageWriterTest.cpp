/*
 * Tests the package writer's save cycle: Begin on a package path, WriteDataFile with a callback
 * that writes into the staging folder and into the data stream, then Commit. A failing callback
 * must leave the old package as it was and set the error text. A commit replaces the writer's own
 * members, as IsOwnMember defines them, and keeps every other file. Begin must refuse a plain file
 * and a folder that holds only foreign files, and the tests check that no staging folder stays
 * beside the package.
 */
#include "window/ProjectPackageWriter.h"

#include "persistence/UberWriteable.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vy;

namespace {
using test::ReadFile;

// gtest's ASSERT macros only work in functions that return void, so this wrapper turns the support
// helper's bool into a fatal check; a failure returns from this helper only, not from the calling
// test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(test::WriteFile(path, bytes));
}

// Stands for the model's writers: one picture into the staging folder, then lines.
bool SaveBody(ProjectPackageWriter& w, const QByteArray& picture, bool pictureOk)
{
    // The callback's return value is what WriteDataFile reports, so pictureOk = false acts like a
    // failed picture write after the data lines were already written.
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
    QTemporaryDir mDir;
    // The package is a folder named like a file, inside the test's own temporary folder.
    QString Package() const { return mDir.path() + "/Trip.vyop"; }
};

TEST_F(ProjectPackageWriterTest, WritesANewPackage)
{
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    // The picture goes into the staging folder, and only Commit brings it into the package.
    ASSERT_TRUE(SaveBody(w, "new", true));
    ASSERT_TRUE(w.Commit()) << w.ErrorText().toStdString();
    // WriteLine ends each line with a newline.
    EXPECT_TRUE(ReadFile(Package() + "/xml_data.vyo").startsWith("<?xml version=\"1.0\"?>\n"));
    EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "new");
    // No staging folder is left behind.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { "Trip.vyop" });
}

TEST_F(ProjectPackageWriterTest, AFailedSaveLeavesTheOldPackageIntact)
{
    // The old package is made by hand, before Begin, as an earlier save would have left it.
    WriteFile(Package() + "/xml_data.vyo", "old data");
    WriteFile(Package() + "/icons/icon_1.bmp", "old icon");
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    // No Commit follows a failed body: the staged files must not reach the package, and the
    // staging folder must still be gone.
    EXPECT_FALSE(SaveBody(w, "new", false));
    EXPECT_FALSE(w.ErrorText().isEmpty());
    EXPECT_EQ(ReadFile(Package() + "/xml_data.vyo"), "old data");
    EXPECT_EQ(ReadFile(Package() + "/icons/icon_1.bmp"), "old icon");
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { "Trip.vyop" });
}

TEST_F(ProjectPackageWriterTest, ResavingDropsStaleOwnMembersAndKeepsForeignFiles)
{
    WriteFile(Package() + "/xml_data.vyo", "old data");
    // icon_7 and mask_7 are own members that this save does not write again, so the commit removes
    // them; notes.txt and sketch.png match no own pattern and stay.
    WriteFile(Package() + "/icons/icon_7.bmp", "stale");
    WriteFile(Package() + "/icons/mask_7.bmp", "stale");
    WriteFile(Package() + "/notes.txt", "mine");
    WriteFile(Package() + "/icons/sketch.png", "mine too");
    ProjectPackageWriter w;
    ASSERT_TRUE(w.Begin(Package()));
    ASSERT_TRUE(SaveBody(w, "new", true));
    ASSERT_TRUE(w.Commit());
    EXPECT_FALSE(QFile::exists(Package() + "/icons/icon_7.bmp"));
    EXPECT_FALSE(QFile::exists(Package() + "/icons/mask_7.bmp"));
    EXPECT_EQ(ReadFile(Package() + "/notes.txt"), "mine");
    EXPECT_EQ(ReadFile(Package() + "/icons/sketch.png"), "mine too");
}

TEST_F(ProjectPackageWriterTest, NeverDeletesAPlainFileOrAForeignFolder)
{
    // A plain file at the package path is refused and keeps its bytes.
    WriteFile(Package(), "a plain file");
    ProjectPackageWriter w;
    EXPECT_FALSE(w.Begin(Package()));
    EXPECT_EQ(ReadFile(Package()), "a plain file");

    // A folder with the package suffix but only foreign contents is refused too, by the same
    // writer after its failed Begin.
    const QString foreign = mDir.path() + "/Photos.vyop";
    WriteFile(foreign + "/holiday.jpg", "photo");
    EXPECT_FALSE(w.Begin(foreign));
    EXPECT_EQ(ReadFile(foreign + "/holiday.jpg"), "photo");
}

TEST(ProjectPackageWriter, OwnMembers)
{
    // Own members are xml_data.vyo at the top and numbered .bmp files named icon_, mask_ or image_
    // directly in their folder.
    for (const char* own : { "xml_data.vyo", "icons/icon_1.bmp", "icons/mask_12.bmp", "backgrounds/image_1.bmp" })
        EXPECT_TRUE(ProjectPackageWriter::IsOwnMember(own)) << own;
    // A non-numeric number, another extension, a deeper folder or a path leaving the package is
    // not an own member.
    for (const char* other :
        { "notes.txt", "icons/icon_a.bmp", "icons/icon_1.png", "backgrounds/x/image_1.bmp", "../xml_data.vyo" })
        EXPECT_FALSE(ProjectPackageWriter::IsOwnMember(other)) << other;
}
