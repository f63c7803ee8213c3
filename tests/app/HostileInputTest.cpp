#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "controls/ActionCancelButtons.h"
#include "editors/LabelEditor.h"
#include "editors/LabelTextEdit.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/OptionsWindow.h"
#include "movie/widgets/PlayStopButton.h"
#include "persistence/PersistenceTestSeams.h"
#include "persistence/Prefs.h"
#include "project/ProjectFiles.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/DialogAnswer.h"
#include "tests/support/ManyCustomFormats.h"
#include "tests/support/TestFiles.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <sys/stat.h>

using namespace vy;

namespace {

// Projects that are broken on purpose, opened the way File > Open opens them
// into real project windows.
class HostileInput : public test::RealWindowsFixture
{
protected:
    static std::shared_ptr<FxMovie> Movie(MainWindow* window)
    {
        return std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument());
    }
    // A copy of a fixture package of tests/errors.
    QString CopyFixture(const QString& name)
    {
        const QString package = mDir.filePath(name);
        EXPECT_EQ(test::CopyFolder(QStringLiteral(VY_TEST_ERRORS_DIR "/") + name, package), QString());
        return package;
    }
    // An empty package whose data file is made by the test.
    QString Package(const QString& name)
    {
        const QString package = mDir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(package));
        return package;
    }
};

TEST_F(HostileInput, PointsAndOffsetsAtTheIntegerLimitsAreClampedAndThePreviewAndPlayDraw)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    const QString package = CopyFixture("int_limits.vyop");
    mApp->HandleOpen(package);
    // On a map that wraps on neither axis nothing beyond the frame is drawn,
    // so the preview has nothing to say about points far off it.
    EXPECT_EQ(mMessages, QStringList());
    ASSERT_EQ(window->GetProjectFolder(), QDir::cleanPath(package));

    const auto trips = Movie(window)->GetAllTripSegments(0, false);
    ASSERT_EQ(trips.size(), 2u);
    const auto& route = trips[0]->mPoints;
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[1]->x, Point::kMaxCoordinate);
    EXPECT_EQ(route[2]->x, -Point::kMaxCoordinate);
    EXPECT_EQ(route[2]->y, -Point::kMaxCoordinate);
    EXPECT_EQ(route[0]->mLabel->mOffsetX, VYLabel::kMaxOffset);
    EXPECT_EQ(route[1]->mLabel->mOffsetX, -VYLabel::kMaxOffset);
    EXPECT_EQ(trips[0]->mLegWidth, TripSegment::kMaxLegWidth);
    EXPECT_EQ(trips[1]->mFadeLength, TripSegment::kMaxFadeLength);
    EXPECT_EQ(trips[1]->mPoints[1]->y, Point::kMaxCoordinate);
    EXPECT_FALSE(window->GetDirtyFlag());

    // Once the map wraps both ways, the preview says once that it shows only
    // the trails on the map itself.
    test::AnswerNextDialog([](QDialog* dialog) {
        auto* options = qobject_cast<OptionsWindow*>(dialog);
        ASSERT_TRUE(options);
        options->WrapXBox()->click();
        options->WrapYBox()->click();
        options->OKCancelButtons()->ActionButton()->click();
    });
    mApp->MenuBar().Dispatch(QStringLiteral("EditLeadInOut"), window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList farPoints = { "Some route points lie too far outside the map for their trails to be shown in "
                                    "the preview. Only the trails on the map itself are shown." };
    EXPECT_EQ(mMessages, farPoints);

    // The first preview frame, then the whole movie through the Play button.
    EXPECT_FALSE(window->MovieView()->grab().isNull());
    window->PlayMovieButton()->click();
    EXPECT_FALSE(Movie(window)->IsRendering());
    EXPECT_EQ(mMessages, farPoints);
}

TEST_F(HostileInput, AProjectWhoseDrawingExceedsTheMemoryBudgetIsRefusedAndTheWindowStartsAfresh)
{
    ProjectWindow* window = mApp->HandleNew(true);
    const QString package = CopyFixture("huge_trail.vyop");
    mApp->HandleOpen(package);
    ASSERT_EQ(mMessages.size(), 1);
    EXPECT_TRUE(mMessages.first().startsWith("This project cannot be opened: drawing its frames would take about "))
        << mMessages.first().toStdString();
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());
    EXPECT_FALSE(window->GetDirtyFlag());
    EXPECT_EQ(mApp->MainWindows().size(), 1);
    // The default trip, not the refused one, is what the window holds.
    const auto trips = Movie(Real(window))->GetAllTripSegments(0, false);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0]->mPoints.size(), 2u);
    EXPECT_LT(Movie(Real(window))->DrawingBytesPerFrame(), FxMovie::kDrawingBudgetBytes);

    // A window made for the refused project is closed again.
    mMessages.clear();
    Real(window)->SetDirtyFlag(true);
    mApp->HandleOpen(package + "/xml_data.vyo");
    EXPECT_EQ(mMessages.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mApp->MainWindows().size(), 1);
}

// A label of one line of three million characters, Latin and Hebrew in
// turn, would take gigabytes to shape (a glyph run of its own for each
// character): the project is refused as it is opened, before any shaping,
// and the window keeps the project it shows.
TEST_F(HostileInput, AProjectWhoseLabelIsTooLongToShapeIsRefusedAndTheWindowKeepsItsProject)
{
    const QString shown = mDir.filePath("Two Trips.vyop");
    ASSERT_EQ(test::CopyFolder(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop"), shown), QString());
    MainWindow* window = Real(mApp->HandleNew(false));
    mApp->HandleOpen(shown);
    ASSERT_EQ(window->GetProjectFolder(), QDir::cleanPath(shown));
    const QString title = window->windowTitle();
    const auto trips = Movie(window)->GetAllTripSegments(0, false);

    QByteArray line = QString::fromUtf8("a\u05D1").repeated(3'000'000).toUtf8();
    const QString package = Package("Long Label.vyop");
    ASSERT_TRUE(test::WriteFile(package + "/xml_data.vyo",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VoyentEffectDoc version=\"2.9.1\">\n"
        "<Layer name=\"Background Layer\" selected=\"False\">\n<Settings enabled=\"True\"/>\n</Layer>\n"
        "<Layer name=\"Route\" selected=\"True\">\n<Settings enabled=\"True\"/>\n"
        "<LayerSegment type=\"voyent\">\n<Settings startFrame=\"0\" color=\"#BB1111\" durationChoice=\"0\" "
        "speed=\"300\" time=\"3\" fadeLength=\"0\" legWidth=\"4\" opacity=\"50\"/>\n"
        "<Point x=\"100\" y=\"100\"><Label bold=\"False\" color=\"#FFFF00\" font=\"System\" italic=\"False\" "
        "offsetX=\"0\" offsetY=\"25\" showPoint=\"True\" size=\"18\" underline=\"False\">"
            + line
            + "</Label></Point>\n<Point x=\"500\" y=\"300\"></Point>\n</LayerSegment>\n</Layer>\n"
              "</VoyentEffectDoc>\n"));
    line.clear();
    mApp->HandleOpen(package);

    ASSERT_EQ(mMessages.size(), 1);
    EXPECT_TRUE(mMessages.first().startsWith("This project cannot be opened: drawing its frames would take about "))
        << mMessages.first().toStdString();
    EXPECT_TRUE(mMessages.first().endsWith(" Its labels are too long.")) << mMessages.first().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_EQ(window->GetProjectFolder(), QDir::cleanPath(shown));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(window->GetDirtyFlag());
    EXPECT_EQ(Movie(window)->GetAllTripSegments(0, false), trips);
    EXPECT_LT(Movie(window)->DrawingBytesPerFrame(), FxMovie::kDrawingBudgetBytes);
}

// A text pasted into the label editor is measured before the field takes it:
// one that would take gigabytes to shape is refused, and the field and the
// label keep what they had; one that fits is pasted as ever.
TEST_F(HostileInput, ATextTooLongToDrawPastedIntoTheLabelEditorIsRefusedAndTheLabelKeepsItsText)
{
    LabelEditor::Install();
    MainWindow* window = Real(mApp->HandleNew(true));
    const std::shared_ptr<VYLabel> label = Movie(window)->GetAllTripSegmentPoints(0, false).front()->mLabel;
    label->mText = QStringLiteral("Harbour");
    label->Edit();
    LabelEditor* editor = LabelEditor::Current();
    ASSERT_TRUE(editor);
    window->SetDirtyFlag(false);

    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\u05D1").repeated(3'000'000));
    editor->LabelEdit()->paste();
    ASSERT_EQ(mMessages.size(), 1);
    EXPECT_TRUE(mMessages.first().startsWith(
        "This change to the label cannot be made: drawing the frames would then take about "))
        << mMessages.first().toStdString();
    EXPECT_EQ(editor->LabelEdit()->toPlainText(), QStringLiteral("Harbour"));
    EXPECT_EQ(label->mText, QStringLiteral("Harbour"));
    EXPECT_FALSE(window->GetDirtyFlag());
    EXPECT_TRUE(editor->isVisible());

    QGuiApplication::clipboard()->setText(QStringLiteral(" Pier"));
    editor->LabelEdit()->moveCursor(QTextCursor::End);
    editor->LabelEdit()->paste();
    EXPECT_EQ(label->mText, QStringLiteral("Harbour Pier"));
    EXPECT_TRUE(window->GetDirtyFlag());
    EXPECT_EQ(mMessages.size(), 1);
}

// Typing, or a change of style, that makes drawing need more memory than
// allowed is refused the same way, the label and the controls left as they
// were; shortening a label is never refused. Here a label of a hidden layer
// holds a text too long to shape, so that any growth is too much.
TEST_F(HostileInput, ALabelChangeThatMakesDrawingNeedTooMuchIsRefusedButShorteningIsNot)
{
    LabelEditor::Install();
    MainWindow* window = Real(mApp->HandleNew(true));
    const std::shared_ptr<VYLabel> label = Movie(window)->GetAllTripSegmentPoints(0, false).front()->mLabel;
    label->mText = QStringLiteral("Harbour");
    const std::shared_ptr<Layer> hidden = std::make_shared<Layer>(Movie(window), QStringLiteral("Hidden"));
    hidden->SetEnabled(false);
    const std::shared_ptr<TripSegment> trip = TripSegment::Create(hidden);
    trip->mPoints = { Point::Create(trip, 10, 10), Point::Create(trip, 50, 50) };
    trip->mPoints.front()->mLabel->mText = QString::fromUtf8("a\u05D1").repeated(3'000'000);
    Movie(window)->AddLayer(hidden);
    label->Edit();
    LabelEditor* editor = LabelEditor::Current();
    ASSERT_TRUE(editor);
    window->SetDirtyFlag(false);

    editor->LabelEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->LabelEdit(), "s");
    ASSERT_EQ(mMessages.size(), 1);
    EXPECT_TRUE(mMessages.first().startsWith("This change to the label cannot be made: "));
    EXPECT_EQ(label->mText, QStringLiteral("Harbour"));
    editor->UnderlineButton()->click();
    EXPECT_EQ(mMessages.size(), 2);
    EXPECT_FALSE(label->mUnderline);
    EXPECT_FALSE(window->GetDirtyFlag());
    // The controls show the label again.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->LabelEdit()->toPlainText(), QStringLiteral("Harbour"));
    EXPECT_FALSE(editor->UnderlineButton()->isChecked());

    editor->LabelEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->LabelEdit(), Qt::Key_Backspace);
    EXPECT_EQ(label->mText, QStringLiteral("Harbou"));
    EXPECT_TRUE(window->GetDirtyFlag());
    EXPECT_EQ(mMessages.size(), 2);
}

// A paste the label editor's text field cannot lay out at once (ten
// megabytes on one line, which held the program for minutes, or 100,000
// short lines) is refused with a message before the field takes it: the
// label, the field and the project stay as they were, and the editor stays
// on the screen. The field takes a text at its bounds, and its window keeps
// to the usable area of the screen.
TEST_F(HostileInput, APasteTheLabelEditorCannotLayOutAtOnceIsRefusedAndTheLabelKeepsItsText)
{
    LabelEditor::Install();
    MainWindow* window = Real(mApp->HandleNew(true));
    const std::shared_ptr<VYLabel> label = Movie(window)->GetAllTripSegmentPoints(0, false).front()->mLabel;
    label->Edit();
    LabelEditor* editor = LabelEditor::Current();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->LabelEdit(), "Port Alba");
    ASSERT_EQ(label->mText, QStringLiteral("Port Alba"));
    window->SetDirtyFlag(false);
    const QRect usable = editor->screen()->availableGeometry();

    const QString pastes[] = { QString(10'000'000, QChar('x')), QStringLiteral("Port Alba\n").repeated(100'000) };
    for (const QString& paste : pastes) {
        mMessages.clear();
        QGuiApplication::clipboard()->setText(paste);
        editor->LabelEdit()->paste();
        ASSERT_EQ(mMessages.size(), 1);
        EXPECT_TRUE(mMessages.first().startsWith("This change to the label cannot be made: its text would then have "
                                                 "more than "))
            << mMessages.first().toStdString();
        EXPECT_EQ(editor->LabelEdit()->toPlainText(), QStringLiteral("Port Alba"));
        EXPECT_EQ(label->mText, QStringLiteral("Port Alba"));
        EXPECT_FALSE(window->GetDirtyFlag());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(usable.contains(editor->geometry())) << editor->geometry().height();
    }

    mMessages.clear();
    QString lines = QStringLiteral("Pier\n").repeated(LabelTextEdit::kMostLines);
    lines.chop(1);
    QGuiApplication::clipboard()->setText(lines);
    editor->LabelEdit()->selectAll();
    editor->LabelEdit()->paste();
    EXPECT_TRUE(mMessages.isEmpty());
    EXPECT_EQ(label->mText, QString(lines).replace(QChar(10), QChar(13)));
    EXPECT_TRUE(window->GetDirtyFlag());
    EXPECT_TRUE(usable.contains(editor->geometry())) << editor->geometry().height();
}

TEST_F(HostileInput, ADataFileThatLinksOutOfItsPackageIsNotRead)
{
    ProjectWindow* window = mApp->HandleNew(true);
    const QString elsewhere = mDir.filePath("elsewhere.vyo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop/xml_data.vyo"), elsewhere));
    const QString package = Package("Linked.vyop");
    ASSERT_TRUE(QFile::link(elsewhere, package + "/xml_data.vyo"));

    mApp->HandleOpen(package);
    EXPECT_EQ(mMessages,
        QStringList({ "Couldn't open the project: its data file xml_data.vyo is a link to a file "
                      "outside the project package." }));
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());

    // A link to a file inside the package is the package's own.
    mMessages.clear();
    const QString inside = Package("Inside.vyop");
    ASSERT_TRUE(QFile::copy(elsewhere, inside + "/real.vyo"));
    ASSERT_TRUE(QFile::link("real.vyo", inside + "/xml_data.vyo"));
    mApp->HandleOpen(inside);
    EXPECT_TRUE(mMessages.isEmpty()) << mMessages.join('\n').toStdString();
    EXPECT_EQ(window->GetProjectFolder(), QDir::cleanPath(inside));
}

TEST_F(HostileInput, OnlyPlainDataFilesOfABoundedSizeAreRead)
{
    ProjectWindow* window = mApp->HandleNew(true);
    // A pipe nobody writes to would block the open for ever.
    const QString fifo = Package("Pipe.vyop");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo + "/xml_data.vyo").constData(), 0600), 0);
    mApp->HandleOpen(fifo);
    // An endless device, through a link.
    ASSERT_TRUE(QFile::link("/dev/zero", mDir.filePath("zero.vyo")));
    mApp->HandleOpen(mDir.filePath("zero.vyo"));
    // A file far larger than any project (sparse: it takes no room on disk).
    const QString large = Package("Large.vyop");
    {
        QFile file(large + "/xml_data.vyo");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ProjectFiles::kMaxDataFileBytes + 1));
    }
    mApp->HandleOpen(large);

    const QString notPlain = "Couldn't open the project: \"xml_data.vyo\" is not a plain file (it is a folder, a "
                             "device or a pipe), so it is not read.";
    EXPECT_EQ(mMessages,
        QStringList({ notPlain, notPlain,
            "Couldn't open the project: \"xml_data.vyo\" is larger than 64 MB, far more than any project needs, so "
            "it is not read." }));
    EXPECT_TRUE(window->GetProjectFolder().isEmpty());
    EXPECT_EQ(mApp->MainWindows().size(), 1);
}

TEST_F(HostileInput, PreferencesCannotShadowABuiltInFormatOrNameAFormatThatIsNotThere)
{
    // A custom "NTSC" of 16 x 16 at 1 frame per second, a usable "Postcard",
    // and "VideoFormat" naming "Huge", whose size is refused.
    const QString folder = Prefs::GetPrefsFolder(true);
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VY_TEST_ERRORS_DIR "/prefs_shadowing/preferences"), folder + "/preferences"));
    PersistenceTestSeams::DropPreferences();
    mApp->LoadPreferences();
    EXPECT_EQ(mApp->Formats().CustomCount(), 1);
    EXPECT_TRUE(mApp->Formats().VideoFormatNameExists("Postcard", false));

    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("NTSC"));
    EXPECT_EQ(window->MovieView()->mTargetWidth, 720);
    EXPECT_EQ(window->MovieView()->mTargetHeight, 480);
    EXPECT_DOUBLE_EQ(window->MovieView()->mTargetFPS, 29.97);
    EXPECT_TRUE(mMessages.isEmpty()) << mMessages.join('\n').toStdString();
}

// Start-up with thousands of custom formats stays quick (measured in
// bench/ScaleBench); here every one of them is read and listed.
TEST_F(HostileInput, ThousandsOfCustomFormatsAreAllListedAtStartUp)
{
    Prefs::Set("CustomFormats", Dictionary::FromDictionary(test::ManyCustomFormats(6000)));
    Prefs::Set("VideoFormat", QStringLiteral("Format 5999"));
    ASSERT_TRUE(Prefs::SavePreferences());
    PersistenceTestSeams::DropPreferences();

    // Written by the program itself, the file is larger than any limit on reading may be.
    EXPECT_GT(QFileInfo(Prefs::GetPrefsFile(false)).size(), 4 * 1024 * 1024);
    mApp->LoadPreferences();
    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("Format 5999"));
    EXPECT_EQ(window->MovieView()->mTargetWidth, 419);
    EXPECT_EQ(mApp->MenuBar().FormatEditCustomFormat()->actions().size(), 6000);
    EXPECT_EQ(mApp->MenuBar().FormatRemoveCustomFormat()->actions().size(), 6000);
}

TEST_F(HostileInput, APreferencesFileThatIsAPipeDoesNotHoldUpTheStart)
{
    const QString folder = Prefs::GetPrefsFolder(true);
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/preferences").constData(), 0600), 0);
    PersistenceTestSeams::DropPreferences();
    mApp->LoadPreferences();
    MainWindow* window = Real(mApp->HandleNew(true));
    EXPECT_EQ(window->GetVideoFormatName(), QStringLiteral("NTSC"));
}

} // namespace
