#include "movie/MovieOutputSetup.h"
#include "movie/FrameWriter.h"
#include "tests/movie/ScriptedOutputHost.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

using namespace vy;
using namespace vy::test;

namespace {

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A setup whose user folders all live in a temporary folder.
struct Fixture
{
    QTemporaryDir root;
    ScriptedOutputHost host;
    MovieOutputSetup setup { host };

    Fixture()
    {
        QDir(root.path()).mkpath("home/Documents");
        setup.mDocumentsFolder = Path("home/Documents");
        setup.mUserMoviesFolder = Path("home/Videos"); // absent unless a test makes it
        setup.mHomeFolder = Path("home");
        setup.mWidth = 64;
        setup.mHeight = 48;
        setup.mFPS = 25;
    }
    QString Path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
};

} // namespace

TEST(MovieOutputSetup, DefaultFolderIsBesideThePackageElseMoviesElseVideosElseNone)
{
    Fixture f;
    EXPECT_EQ(f.setup.GetMoviesFolder(), QString());
    QDir(f.root.path()).mkpath("home/Videos");
    EXPECT_EQ(f.setup.GetMoviesFolder(), f.Path("home/Videos"));
    QDir(f.root.path()).mkpath("home/Movies");
    EXPECT_EQ(f.setup.GetMoviesFolder(), f.Path("home/Movies"));
    QDir(f.root.path()).mkpath("work/Trip.vyop");
    f.setup.mProjectFolder = f.Path("work/Trip.vyop");
    EXPECT_EQ(f.setup.GetMoviesFolder(), f.Path("work"));
}

TEST(MovieOutputSetup, MovieNamesFollowTheProjectThenVoyentNumbers)
{
    Fixture f;
    QDir(f.root.path()).mkpath("home/Movies");
    // Untitled: Voyent.mov, then Voyent 1.mov, Voyent 2.mov without a dialog.
    EXPECT_EQ(f.setup.GetMovieFile(false), f.Path("home/Movies/Voyent.mov"));
    Touch(f.Path("home/Movies/Voyent.mov"));
    EXPECT_EQ(f.setup.GetMovieFile(false), f.Path("home/Movies/Voyent 1.mov"));
    Touch(f.Path("home/Movies/Voyent 1.mov"));
    EXPECT_EQ(f.setup.GetMovieFile(false), f.Path("home/Movies/Voyent 2.mov"));

    // A saved project "Trip": Trip.mov beside it; when taken, Voyent numbers.
    QDir(f.root.path()).mkpath("work/Trip.vyop");
    f.setup.mProjectFolder = f.Path("work/Trip.vyop");
    EXPECT_EQ(f.setup.GetMovieFile(false), f.Path("work/Trip.mov"));
    Touch(f.Path("work/Trip.mov"));
    EXPECT_EQ(f.setup.GetMovieFile(false), f.Path("work/Voyent 1.mov"));
    EXPECT_TRUE(f.host.asked.isEmpty());
}

TEST(MovieOutputSetup, TheFreeNameSearchEndsInTheSaveDialog)
{
    Fixture f;
    QDir(f.root.path()).mkpath("home/Movies");
    Touch(f.Path("home/Movies/Voyent.mov"));
    for (int n = 1; n <= MovieOutputSetup::kMaxNameTries; ++n)
        Touch(f.Path(QStringLiteral("home/Movies/Voyent %1.mov").arg(n)));
    f.host.movieFileAnswers = { f.Path("home/picked.mov") };
    EXPECT_EQ(f.setup.GetMovieFile(false), f.Path("home/picked.mov"));
    EXPECT_EQ(f.host.asked, QStringList { "movie:" + f.Path("home/Movies") + "|Voyent.mov" });
}

// The program's folder is not the user's: without a folder of theirs to
// put it in, the first movie of an untitled project is asked for, and so is
// an image sequence, both starting in the home folder.
TEST(MovieOutputSetup, WithoutAFolderOfTheUsersTheSaveDialogAsksStartingAtHome)
{
    Fixture f;
    f.host.movieFileAnswers = { QString() };
    EXPECT_EQ(f.setup.GetMovieFile(false), QString());
    EXPECT_EQ(f.setup.SetupOutput(kExportUncompressed), nullptr);
    EXPECT_EQ(f.setup.SetupOutput(kExportImageSequence), nullptr);
    EXPECT_EQ(f.host.asked,
        (QStringList { "movie:" + f.Path("home") + "|Voyent.mov", "movie:" + f.Path("home") + "|Voyent.mov",
            "sequence:" + f.Path("home") + "|Image Sequence" }));

    f.host.asked.clear();
    f.host.movieFileAnswers = { f.Path("home/First") };
    auto writer = f.setup.SetupOutput(kExportUncompressed);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->OutputPath(), f.Path("home/First.mov"));
    writer->Cancel();
    EXPECT_EQ(f.host.asked, QStringList { "movie:" + f.Path("home") + "|Voyent.mov" });
}

TEST(MovieOutputSetup, AnUnwritableFolderOrARequestLeadsToTheSaveDialogAndTheNameGetsMov)
{
    Fixture f;
    QDir(f.root.path()).mkpath("home/Movies");
    f.setup.mFolderIsWritable = [](const QString&) { return false; };
    struct Case
    {
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        { f.Path("home/clip"), f.Path("home/clip.mov") }, { f.Path("home/clip.avi"), f.Path("home/clip.mov") },
        { f.Path("home/clip.mov"), f.Path("home/clip.mov") }, { f.Path("home/a.b.mov"), f.Path("home/a.b.mov") },
        { QString(), QString() }, // cancelled
    };
    for (const Case& c : cases) {
        f.host.asked.clear();
        f.host.movieFileAnswers = { c.typed };
        EXPECT_EQ(f.setup.GetMovieFile(false), c.expected) << c.typed.toStdString();
        EXPECT_EQ(f.host.asked, QStringList { "movie:" + f.Path("home/Movies") + "|Voyent.mov" });
    }
    // Asked for: the dialog even where the folder could be written.
    f.setup.mFolderIsWritable = {};
    f.host.asked.clear();
    f.host.movieFileAnswers = { f.Path("home/x.mov") };
    EXPECT_EQ(f.setup.GetMovieFile(true), f.Path("home/x.mov"));
    EXPECT_EQ(f.host.asked.size(), 1);
}

TEST(MovieOutputSetup, AChangedExtensionNeverOverwritesAnotherFileUnasked)
{
    Fixture f;
    Touch(f.Path("home/clip.mov"));
    f.host.movieFileAnswers = { f.Path("home/clip") };
    f.host.replaceAnswer = false;
    EXPECT_TRUE(f.setup.GetMovieFile(true).isEmpty());
    EXPECT_EQ(f.host.asked.last(), "replace:" + f.Path("home/clip.mov"));
}

TEST(MovieOutputSetup, CouldntCreateMessagesByErrorNumber)
{
    QString why;
    EXPECT_EQ(MovieOutputSetup::CouldntCreateMessage(EACCES, "Trip.mov", &why),
        "Voyent Zozovo Vor could not create the movie file Trip.mov because it was denied access.  Do you want "
        "to pick another file?");
    EXPECT_EQ(why,
        "Access can be denied for various reasons, but it often can result in trying to write to a system folder, "
        "another user's folder, or a write protected disk.");
    EXPECT_EQ(MovieOutputSetup::CouldntCreateMessage(EBUSY, "Trip.mov", &why),
        "Voyent Zozovo Vor could not create the movie file Trip.mov because the file was in use.  Do you want to "
        "pick another file?");
    EXPECT_EQ(why, "To use this file you may need to close the file in another application, or quit that application.");
    EXPECT_EQ(MovieOutputSetup::CouldntCreateMessage(0, "Trip.mov", &why),
        "Voyent Zozovo Vor could not create the movie file for unknown reasons.  Do you want to pick another file?");
    EXPECT_EQ(why, "It is possible that picking a different file could help.");
    EXPECT_EQ(MovieOutputSetup::CouldntCreateMessage(ENOENT, "Trip.mov", &why),
        "Voyent Zozovo Vor could not create the movie file Trip.mov because of an error (#2).  Do you want to pick "
        "another file?");
}

TEST(MovieOutputSetup, ACompressedExportAsksForCompressionBeforeTheFileExists)
{
    Fixture f;
    QDir(f.root.path()).mkpath("home/Movies");
    f.setup.mTestPicture = [] {
        QImage test(64, 48, QImage::Format_RGB32);
        test.fill(Qt::green);
        return test;
    };
    f.host.compressionAnswer = false;
    EXPECT_EQ(f.setup.SetupOutput(kExportCompressed), nullptr);
    EXPECT_EQ(f.host.asked, QStringList { "compression" });
    EXPECT_EQ(f.host.lastTestPicture.pixelColor(3, 3), QColor(Qt::green));
    EXPECT_FALSE(QFile::exists(f.Path("home/Movies/Voyent.mov"))); // a cancel leaves no file

    f.host.asked.clear();
    f.host.compressionAnswer = true;
    f.host.compressionChoice.mCodec = CompressionSettings::Codec::MotionJPEG;
    auto writer = f.setup.SetupOutput(kExportCompressed);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->OutputPath(), f.Path("home/Movies/Voyent.mov"));
    writer->Cancel();

    // The uncompressed kind asks nothing.
    f.host.asked.clear();
    writer = f.setup.SetupOutput(kExportUncompressed);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(f.host.asked.isEmpty());
    writer->Cancel();
}

TEST(MovieOutputSetup, AFileThatCannotBeCreatedOffersAnotherAndRetriesWithTheDialogs)
{
    Fixture f;
    // Beside a "project" in /proc the folder looks writable to the name
    // search (we say so) but no file can be made there, even by root.
    f.setup.mProjectFolder = QStringLiteral("/proc/Trip.vyop");
    f.setup.mFolderIsWritable = [](const QString&) { return true; };
    f.host.compressionChoice.mCodec = CompressionSettings::Codec::MotionJPEG;
    f.host.pickAnotherAnswers = { true };
    f.host.movieFileAnswers = { f.Path("home/good") };
    auto writer = f.setup.SetupOutput(kExportCompressed);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->OutputPath(), f.Path("home/good.mov"));
    writer->Cancel();
    ASSERT_EQ(f.host.asked.size(), 4);
    EXPECT_EQ(f.host.asked[0], "compression");
    EXPECT_TRUE(f.host.asked[1].startsWith("pick:Voyent Zozovo Vor could not create the movie file Trip.mov because"))
        << f.host.asked[1].toStdString();
    EXPECT_EQ(f.host.asked[2], "movie:/proc|Trip.mov");
    EXPECT_EQ(f.host.asked[3], "compression"); // asked again for the new file

    // "Pick another file" and then Cancel in the save dialog: no export.
    f.host.asked.clear();
    f.host.pickAnotherAnswers = { true };
    f.host.movieFileAnswers = { QString() };
    EXPECT_EQ(f.setup.SetupOutput(kExportUncompressed), nullptr);
    EXPECT_EQ(f.host.asked.size(), 2);

    // Declining the offer ends it too.
    f.host.asked.clear();
    f.host.pickAnotherAnswers = { false };
    EXPECT_EQ(f.setup.SetupOutput(kExportUncompressed), nullptr);
    EXPECT_EQ(f.host.asked.size(), 1);
}

TEST(MovieOutputSetup, AnImageSequenceFolderIsNeverWrittenOverUnasked)
{
    Fixture f;
    QDir(f.root.path()).mkpath("home/Movies");
    // Cancelled: nothing.
    EXPECT_EQ(f.setup.SetupOutput(kExportImageSequence), nullptr);
    EXPECT_EQ(f.host.asked, QStringList { "sequence:" + f.Path("home/Movies") + "|Image Sequence" });

    // A new folder is made.
    f.host.sequenceFolderAnswer = f.Path("home/Movies/Image Sequence");
    auto writer = f.setup.SetupOutput(kExportImageSequence);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(QFileInfo(f.host.sequenceFolderAnswer).isDir());
    writer->Cancel();

    // An empty folder of that name is simply used; one with something in it
    // is replaced only when the user says so.
    writer = f.setup.SetupOutput(kExportImageSequence);
    ASSERT_NE(writer, nullptr);
    writer->Cancel();
    Touch(f.Path("home/Movies/Image Sequence/keep.txt"));
    f.host.asked.clear();
    f.host.replaceAnswer = false;
    EXPECT_EQ(f.setup.SetupOutput(kExportImageSequence), nullptr);
    EXPECT_EQ(f.host.asked.last(), "replace:" + f.Path("home/Movies/Image Sequence"));
    EXPECT_TRUE(QFile::exists(f.Path("home/Movies/Image Sequence/keep.txt")));

    // Replaced: the old folder goes to the (test's own) trash.
    f.host.replaceAnswer = true;
    {
        const ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(f.Path("home/.local/share")));
        writer = f.setup.SetupOutput(kExportImageSequence);
    }
    ASSERT_NE(writer, nullptr);
    writer->Cancel();
    EXPECT_FALSE(QFile::exists(f.Path("home/Movies/Image Sequence/keep.txt")));
    EXPECT_TRUE(QDir(f.Path("home/Movies/Image Sequence")).isEmpty());
}

namespace {
// A saved project "Trip" in work/, with links to its package and its folder.
struct SavedProject : Fixture
{
    SavedProject()
    {
        QDir(root.path()).mkpath("work/Trip.vyop/icons");
        QDir(root.path()).mkpath("home/Movies");
        Touch(Path("work/Trip.vyop/xml_data.vyo"));
        QFile::link(Path("work/Trip.vyop"), Path("Link.vyop"));
        QFile::link(Path("work"), Path("WorkLink"));
        setup.mProjectFolder = Path("work/Trip.vyop");
    }
};
} // namespace

// The open project's own package, a folder that holds it (at any depth) and
// anything inside it are refused, by any path that leads there.
TEST(MovieOutputSetup, TheProjectsPackageWhatHoldsItAndWhatItHoldsAreRefused)
{
    SavedProject f;
    const char* package = "is the package of this project";
    const char* holds = "holds the package of this project";
    const char* inside = "is inside the package of this project";
    const struct
    {
        QString mChosen;
        const char* mWhy; // null: allowed
    } cases[] = {
        { f.Path("work/Trip.vyop"), package },
        { f.Path("Link.vyop"), package },
        { f.Path("work/Trip.vyop/icons/.."), package },
        { f.Path("WorkLink/Trip.vyop"), package },
        { f.Path("work"), holds },
        { f.Path("WorkLink"), holds },
        { f.root.path(), holds },
        { QStringLiteral("/"), holds },
        { f.Path("work/Trip.vyop/icons"), inside },
        { f.Path("work/Trip.vyop/xml_data.vyo"), inside },
        { f.Path("work/Trip.vyop/Image Sequence"), inside },
        { f.Path("Link.vyop/Trip.mov"), inside },
        { f.Path("work/Trip.vyop2"), nullptr },
        { f.Path("work/Trip"), nullptr },
        { f.Path("work/Trip.mov"), nullptr },
        { f.Path("work/Image Sequence"), nullptr },
        { f.Path("home/Movies"), nullptr },
    };
    for (const auto& c : cases) {
        const QString why = f.setup.Refusal(c.mChosen);
        if (c.mWhy)
            EXPECT_TRUE(why.contains(c.mWhy)) << c.mChosen.toStdString() << ": " << why.toStdString();
        else
            EXPECT_EQ(why, QString()) << c.mChosen.toStdString();
    }
    EXPECT_EQ(f.setup.Refusal(f.Path("work")),
        "\u201Cwork\u201D holds the package of this project, \u201CTrip.vyop\u201D: the export would replace the "
        "project. Please choose another name or place.");
    // A project opened through a link is the same package.
    f.setup.mProjectFolder = f.Path("Link.vyop");
    EXPECT_TRUE(f.setup.Refusal(f.Path("work/Trip.vyop")).contains(package));
    // An untitled project has nothing to refuse.
    f.setup.mProjectFolder.clear();
    EXPECT_EQ(f.setup.Refusal(f.Path("work/Trip.vyop")), QString());
}

// Both save dialogs are told what to refuse; an answer refused all the same
// is named and asked again, and nothing is moved.
TEST(MovieOutputSetup, AnExportOntoTheProjectsOwnPackageIsRefusedAndAskedAgain)
{
    SavedProject f;
    const ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(f.Path("home/.local/share")));
    f.host.replaceAnswer = true;
    f.host.sequenceFolderAnswers = { f.Path("work/Trip.vyop"), f.Path("Link.vyop"), f.Path("work/Trip.vyop/icons") };
    f.host.sequenceFolderAnswer = f.Path("work/Frames");
    auto writer = f.setup.SetupOutput(kExportImageSequence);
    ASSERT_NE(writer, nullptr);
    writer->Cancel();
    ASSERT_EQ(f.host.asked.size(), 7);
    for (int i : { 1, 3, 5 })
        EXPECT_TRUE(f.host.asked[i].startsWith("message:")) << f.host.asked[i].toStdString();
    EXPECT_TRUE(f.host.asked[1].contains("\u201CTrip.vyop\u201D is the package of this project"));
    EXPECT_TRUE(f.host.asked[5].contains("\u201Cicons\u201D is inside the package of this project"));
    EXPECT_EQ(f.host.asked[6], "sequence:" + f.Path("work") + "|Image Sequence");
    ASSERT_TRUE(f.host.lastRefusal);
    EXPECT_FALSE(f.host.lastRefusal(f.Path("work/Trip.vyop")).isEmpty());
    EXPECT_TRUE(QFile::exists(f.Path("work/Trip.vyop/xml_data.vyo")));
    EXPECT_TRUE(QFileInfo(f.Path("work/Trip.vyop/icons")).isDir());
    EXPECT_FALSE(QFileInfo::exists(f.Path("home/.local/share/Trash")));

    // The movie's dialog: the package, a name inside it and one that becomes
    // a file inside it with ".mov" are refused, before any replace question.
    f.host.asked.clear();
    f.host.movieFileAnswers = { f.Path("work/Trip.vyop"), f.Path("work/Trip.vyop/clip"),
        f.Path("Link.vyop/xml_data.vyo"), f.Path("work/clip") };
    writer = f.setup.SetupOutput(kExportUncompressed, true);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->OutputPath(), f.Path("work/clip.mov"));
    writer->Cancel();
    EXPECT_EQ(f.host.asked.filter("message:").size(), 3);
    EXPECT_EQ(f.host.asked.filter("replace:").size(), 0);
    ASSERT_TRUE(f.host.lastRefusal);
    EXPECT_FALSE(f.host.lastRefusal(f.Path("Link.vyop")).isEmpty());
    EXPECT_EQ(f.host.lastRefusal(f.Path("work/other.mov")), QString());
    EXPECT_TRUE(QFile::exists(f.Path("work/Trip.vyop/xml_data.vyo")));
    EXPECT_FALSE(QFileInfo::exists(f.Path("home/.local/share/Trash")));
}
