#include "project/ProjectReader.h"

#include "model/Layer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "platform/AssertReporter.h"
#include "project/ProjectFiles.h"
#include "project/ProjectWriter.h"
#include "tests/movie/MovieFakes.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>

using namespace vy;

namespace {

// What a project window in NTSC holds before a project is read into it.
ProjectReader::Defaults NtscWindow()
{
    ProjectReader::Defaults defaults;
    defaults.mFormat = VideoFormat::Create(QStringLiteral("NTSC"), 720, 480, 29.97);
    defaults.mLeadInFrames = 30;
    defaults.mLeadOutFrames = 30;
    defaults.mBackdropForFormat = [](const VideoFormat& format) {
        return Picture::Create(format.Width(), format.Height(), QColor(30, 90, 160));
    };
    return defaults;
}

// The text a package's data file holds inside its root element, as File > Open reads it.
QString ProjectText(const QString& package)
{
    QString dataFile, folder, whole, message;
    EXPECT_TRUE(ProjectFiles::LocateProject(package, dataFile, folder));
    EXPECT_TRUE(ProjectFiles::ReadDataFile(dataFile, folder, whole, message)) << message.toStdString();
    bool found = false;
    return ProjectFiles::CutRootElement(whole, found);
}

QStringList Points(const FxMovie& movie)
{
    QStringList points;
    for (const auto& point : movie.GetAllTripSegmentPoints(0, false))
        points << QStringLiteral("%1,%2").arg(point->x).arg(point->y);
    return points;
}

} // namespace

// A project saved without any window is read back whole without one, in its
// own format, with its backdrop from the package; saved again from what was
// read, it is the same data file.
TEST(ProjectReader, ReadsBackWhatWasSavedAndSavesItAgainTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::FakeProjectWindow window(720, 576, 25);
    window.mMovie->LoadDefaultStartingPoints();
    window.mMovie->SetLeadFrames(12, 34);
    const QString package = dir.filePath("Trip.vyop");
    ProjectWriter writer;
    ASSERT_TRUE(writer.Save(package, *window.mMovie, VideoFormat(QStringLiteral("PAL"), 720, 576, 25)))
        << writer.ErrorText().toStdString();

    const VideoFormatRegistry formats;
    ProjectReader reader(formats);
    ASSERT_TRUE(reader.Read(package, ProjectText(package), NtscWindow())) << reader.ErrorText().toStdString();
    EXPECT_EQ(reader.Format()->Name(), "PAL");
    EXPECT_EQ(reader.Format()->Width(), 720);
    EXPECT_EQ(reader.Format()->Height(), 576);
    EXPECT_FALSE(reader.IsNewFormat());
    const FxMovie& read = *reader.Document();
    EXPECT_EQ(read.Layers().size(), window.mMovie->Layers().size());
    EXPECT_EQ(Points(read), Points(*window.mMovie));
    EXPECT_EQ(read.GetLeadInFrames(true), 12);
    EXPECT_EQ(read.GetLeadOutFrames(true), 34);
    EXPECT_TRUE(read.BackdropReadFromProject());

    const QString again = dir.filePath("Again.vyop");
    ASSERT_TRUE(writer.Save(again, *reader.Document(), *reader.Format())) << writer.ErrorText().toStdString();
    EXPECT_EQ(test::ReadFile(again + "/xml_data.vyo"), test::ReadFile(package + "/xml_data.vyo"));
}

// The format a project names: one known here by that name, one of its own
// made from its numbers, or, when those are not usable or it names none,
// the reader's own (with a message for the unusable one).
TEST(ProjectReader, TakesTheFormatTheProjectNamesOrKeepsItsOwn)
{
    struct Case
    {
        const char* formatElement;
        const char* name;
        int width;
        bool isNew;
        bool told;
    };
    const Case cases[] = {
        { "<Format width=\"1\" height=\"1\" fps=\"1\">pal</Format>", "PAL", 720, false, false },
        { "<Format width=\"400\" height=\"300\" fps=\"12\">Postcard</Format>", "Postcard", 400, true, false },
        { "<Format width=\"0\" height=\"480\" fps=\"30\">Broken Size</Format>", "NTSC", 720, false, true },
        { "", "NTSC", 720, false, false },
    };
    const VideoFormatRegistry formats;
    for (const Case& c : cases) {
        test::MessageRecorder messages;
        ProjectReader reader(formats);
        ASSERT_TRUE(reader.Read(QString(), QStringLiteral("\n%1\n").arg(c.formatElement), NtscWindow()))
            << c.formatElement;
        EXPECT_EQ(reader.Format()->Name(), c.name) << c.formatElement;
        EXPECT_EQ(reader.Format()->Width(), c.width) << c.formatElement;
        EXPECT_EQ(reader.IsNewFormat(), c.isNew) << c.formatElement;
        EXPECT_EQ(messages.Any(), c.told) << c.formatElement;
        EXPECT_EQ(reader.Document()->MovieView()->mTargetWidth, c.width) << c.formatElement;
    }
}

// What stops a reading: a failure part-way and a project too large to draw
// are said in ErrorText; a backdrop that cannot be had was told already.
TEST(ProjectReader, ARefusedReadingSaysWhyUnlessItWasToldAlready)
{
    const VideoFormatRegistry formats;
    ProjectReader reader(formats);
    // A failure half-way through (here raised where the reader reports a
    // segment of no known kind).
    SetAssertHandler([](const QString& text) {
        if (text.contains("Unknown trip segment type"))
            throw std::runtime_error("the disk went away");
    });
    const bool read = reader.Read(QString(),
        "<Layer>\n</Layer>\n<Layer>\n<LayerSegment type=\"rocket\">\n</LayerSegment>\n</Layer>\n", NtscWindow());
    SetAssertHandler({});
    EXPECT_FALSE(read);
    EXPECT_EQ(reader.ErrorText(), "The project could not be read: the disk went away");

    const QString huge = QStringLiteral(VY_TEST_ERRORS_DIR "/huge_trail.vyop");
    EXPECT_FALSE(reader.Read(huge, ProjectText(huge), NtscWindow()));
    EXPECT_TRUE(reader.ErrorText().startsWith("This project cannot be opened: drawing its frames would take about "))
        << reader.ErrorText().toStdString();

    ProjectReader::Defaults noBackdrop = NtscWindow();
    noBackdrop.mBackdropForFormat = [](const VideoFormat&) { return PicturePtr(); };
    EXPECT_FALSE(reader.Read(QString(), QString(), noBackdrop));
    EXPECT_TRUE(reader.ErrorText().isEmpty());
}
