/*
 * Exercises the main project window end to end: saving and reopening packages, refused saves and
 * replace questions, closing, export to a movie file, the options dialog, keys that edit the trip
 * and the fit of the length line. Before each test the fixture points the preferences at a
 * temporary folder and sets NTSC. NewWindow gives a window holding the default starting points
 * that is not yet marked changed. Dialogs are answered ahead of time through the test helpers,
 * which run a handler when the next dialog or message box appears. Each menu command is then
 * called directly and its outcome checked on the window, the files and the recorded messages.
 * ScriptedOutput answers the export's questions and FakeServices reports the application's other
 * windows, both without dialogs.
 */
#include "window/MainWindow.h"

#include "timeline/EffectView.h"
#include "timeline/VoyentEffect.h"

#include "controls/ActionCancelButtons.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/LeadSeconds.h"
#include "movie/MovieOutputHost.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/MovieControl.h"
#include "movie/widgets/OptionsWindow.h"
#include "movie/widgets/RevealFileTimer.h"
#include "persistence/Prefs.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/DialogAnswer.h"
#include "tests/support/FileDialogInput.h"
#include "tests/support/MessageCopy.h"
#include "tests/support/ScopedPrefs.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UserFolders.h"
#include "tests/support/WindowDialogAnswers.h"
#include "window/WindowGeometry.h"
#include "window/WindowServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace vy;

namespace {
// Reads a text file as lines and drops empty ones, so two files compare equal even if their blank
// lines differ; a file that cannot be opened gives an empty list.
QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns what lies between the root element's opening tag and its closing tag in a package's data
// file, or an empty string when the file cannot be opened.
QString DataText(const QString& package)
{
    QFile f(package + "/xml_data.vyo");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromUtf8(f.readAll());
    // The content of the root element, as the application hands it to a window.
    const int start = all.indexOf('>', all.indexOf("<VoyentEffectDoc")) + 1;
    const int end = all.lastIndexOf("</VoyentEffectDoc>");
    return all.mid(start, end - start);
}

// Answers the export's questions without dialogs.
class ScriptedOutput : public MovieOutputHost
{
public:
    // The movie path handed back when the export asks for one; empty until a test sets it.
    QString mMovieFile;
    QStringList mMessages;
    QString AskMovieFile(const QString&, const QString&, const Refusal&) override { return mMovieFile; }
    QString AskImageSequenceFolder(const QString&, const QString&, const Refusal&) override { return {}; }
    // Replacing existing files and any compression settings are always accepted.
    bool AskReplaceExisting(const QString&) override { return true; }
    bool AskCompressionSettings(const QImage&, int, int, CompressionSettings&) override { return true; }
    // Every message the export shows or asks about lands in mMessages, so an empty list after an
    // export means it met no problem; refusing to pick another file ends the attempt.
    bool AskPickAnotherFile(const QString& message, const QString&) override
    {
        mMessages << message;
        return false;
    }
    void ShowMessage(const QString& text) override { mMessages << text; }
};
// An application whose other window has one package open.
class FakeServices : public WindowServices
{
public:
    // The one folder reported as open in another window; the comparison is of exact text, so the
    // empty default matches only an empty folder.
    QString mOpenElsewhere;
    VideoFormatRegistry mFormats;
    QString FindUniqueWindowName() override { return QStringLiteral("Untitled"); }
    void RemoveWindow(MainWindow*) override { }
    void AddRecentItem(const QString&) override { }
    void InstallMenuBar(QMainWindow*, const QList<QPair<QString, MenuHandler>>&) override { }
    void UpdateFormatMenuItems() override { }
    VideoFormatRegistry& Formats() override { return mFormats; }
    bool IsProjectOpenElsewhere(const QString& folder, const QWidget*) const override
    {
        return folder == mOpenElsewhere;
    }
};
} // namespace

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both temporary folders must exist; VideoFormat is set to NTSC, so every window made in a
        // test starts in that format unless the test changes it.
        ASSERT_TRUE(mPrefs.isValid() && mDir.isValid());
        Prefs::Set(QStringLiteral("VideoFormat"), QStringLiteral("NTSC"));
    }

    std::unique_ptr<MainWindow> NewWindow()
    {
        // The unique_ptr owns the window, so delete-on-close is turned off; otherwise closing it
        // would delete it a second time.
        auto w = std::make_unique<MainWindow>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Movie()->LoadDefaultStartingPoints();
        // Set unchanged after the starting points are loaded, so the only marks a test sees come
        // from its own steps.
        w->SetDirtyFlag(false);
        return w;
    }

    // mPrefs is declared before mPrefsInDir, so its folder exists when the scoped preferences are
    // pointed at it, and it is removed only after they are gone.
    QTemporaryDir mPrefs;
    test::ScopedPrefs mPrefsInDir { mPrefs.path() };
    QTemporaryDir mDir;
    // Collects the messages the window shows during a test.
    test::MessageRecorder mMessages;
};

TEST_F(MainWindowTest, ANewWindowIsCleanUntitledAndSizedToItsFormat)
{
    MainWindow w;
    // On a screen large enough for NTSC the window is 1000 x 645 around a 720 x 480 preview.
    const auto fit
        = vy::WindowGeometry::FitToScreen(720, 480, 280, 165, QGuiApplication::primaryScreen()->availableGeometry());
    // The content and preview sizes must equal what FitToScreen computes for the primary screen's
    // free area, so the test also holds on smaller screens.
    EXPECT_EQ(w.centralWidget()->size(), QSize(fit.windowWidth, fit.windowHeight));
    EXPECT_EQ(w.MovieView()->size(), QSize(fit.previewWidth, fit.previewHeight));
    EXPECT_FALSE(w.GetDirtyFlag());
    EXPECT_TRUE(w.GetProjectFolder().isEmpty());
    EXPECT_EQ(w.GetVideoFormatName(), "NTSC");
    EXPECT_TRUE(w.EffectViewer()->isVisibleTo(&w));
}

namespace {
// The rows of a picture that hold anything but the colour of its top-left pixel.
std::pair<int, int> InkRows(const QImage& image)
{
    // The top-left pixel is taken as the background colour.
    const QRgb ground = image.pixel(0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground) {
                // Only the first differing pixel of a row matters, so the scan moves to the next
                // row at once; a picture of one colour gives -1, -1.
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return { first, last };
}
} // namespace

// The duration line under the timeline shows its letters whole in whichever
// interface font the desktop gives (Noto Sans stands taller than DejaVu Sans).
TEST_F(MainWindowTest, TheLengthLineShowsItsLettersWholeInTheInterfaceFont)
{
    const QFont interfaceFont = QApplication::font();
    // The desktop's own font first, then those of the usual families that are installed.
    QStringList families { interfaceFont.family() };
    for (const char* family : { "DejaVu Sans", "DejaVu Serif", "Noto Sans", "Liberation Sans", "FreeSans" })
        if (QFontDatabase::hasFamily(QString::fromUtf8(family)))
            families << QString::fromUtf8(family);
    for (const QString& family : families) {
        QFont font = interfaceFont;
        font.setFamilies({ family });
        // Each window is made after the application font is set, so its layout uses that family.
        QApplication::setFont(font);
        auto w = NewWindow();
        const QLabel* line = w->MovieLengthText();
        const QWidget* content = w->centralWidget();
        // The label must lie wholly inside the content area.
        EXPECT_TRUE(content->rect().contains(line->geometry()))
            << family.toStdString() << ": the line at " << line->y() << ", " << line->height() << " high, in a window "
            << content->height() << " high";
        // The same line drawn with all the room it could want.
        QLabel whole(line->text());
        whole.setFont(line->font());
        whole.setAlignment(line->alignment());
        // Three line heights give the reference label room above and below, so its ink rows are
        // those of the whole letters.
        whole.resize(line->width(), 3 * line->fontMetrics().height());
        const auto expected = InkRows(whole.grab().toImage());
        // What the window shows of it: the window ends where its content does.
        const QImage window = w->centralWidget()->grab().toImage();
        // The label's rectangle is cut to the grabbed image, so a line running past the window's
        // bottom shows fewer rows than the reference.
        const auto shown = InkRows(window.copy(line->geometry() & window.rect()));
        // The reference must hold ink; a blank label would give -1 on both sides and pass.
        ASSERT_GE(expected.first, 0) << family.toStdString();
        EXPECT_EQ(shown, expected) << family.toStdString() << ": rows " << shown.first << "-" << shown.second << " of "
                                   << expected.first << "-" << expected.second << " show";
    }
    QApplication::setFont(interfaceFont);
}

TEST_F(MainWindowTest, SavesAPackageAndReopensItIntoAnotherWindow)
{
    auto w = NewWindow();
    // PAL differs from the NTSC set in SetUp, so the reopened window can only get it from the
    // file.
    w->SetVideoFormat(QStringLiteral("PAL"));
    const QString package = mDir.path() + "/Trip";
    // Saving under a name without the extension adds .vyop to the package folder.
    ASSERT_TRUE(w->HandleSave(package));
    const QString saved = package + ".vyop";
    EXPECT_EQ(w->GetProjectFolder(), saved);
    EXPECT_FALSE(w->GetDirtyFlag());
    EXPECT_EQ(w->mCoreWindowName, "Trip.vyop");

    const QStringList lines = ReadLines(saved + "/xml_data.vyo");
    // At least the declaration, the root, the format and the root's end.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
    EXPECT_EQ(lines[1], "<VoyentEffectDoc version=\"2.9.1\">");
    EXPECT_EQ(lines[2], "<Format width=\"720\" height=\"576\" fps=\"25\">PAL</Format>");
    EXPECT_EQ(lines.last(), "</VoyentEffectDoc>");
    // The package also holds the background image and the icon with its mask as bitmap files.
    EXPECT_TRUE(QFile::exists(saved + "/backgrounds/image_1.bmp"));
    EXPECT_TRUE(QFile::exists(saved + "/icons/icon_1.bmp"));
    EXPECT_TRUE(QFile::exists(saved + "/icons/mask_1.bmp"));

    // Set back to NTSC so the second window starts in NTSC and the open has to switch it.
    Prefs::Set(QStringLiteral("VideoFormat"), QStringLiteral("NTSC"));
    auto other = NewWindow();
    ASSERT_EQ(other->GetVideoFormatName(), "NTSC");
    // HandleOpen takes the package folder and the root's content as DataText gives it.
    other->HandleOpen(saved, DataText(saved));
    EXPECT_EQ(other->GetVideoFormatName(), "PAL");
    EXPECT_FALSE(other->GetDirtyFlag());
    // The preview's target size follows the opened PAL format, 720 x 576.
    EXPECT_EQ(other->MovieView()->mTargetWidth, 720);
    EXPECT_EQ(other->MovieView()->mTargetHeight, 576);
    ASSERT_EQ(other->Movie()->Layers().size(), w->Movie()->Layers().size());
    auto trip = other->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->mPoints.size(), w->Movie()->GetCurrentTripSegment()->mPoints.size());

    // Saved again, it writes the same text.
    const QString again = mDir.path() + "/Again.vyop";
    // A second save of the reopened project must write the same lines, so a load and save lose
    // nothing of what was written.
    ASSERT_TRUE(other->HandleSave(again));
    EXPECT_EQ(ReadLines(again + "/xml_data.vyo"), lines);
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheOldPackageAndTheWindowChanged)
{
    auto w = NewWindow();
    const QString package = mDir.path() + "/Keep.vyop";
    ASSERT_TRUE(w->HandleSave(package));
    const QStringList before = ReadLines(package + "/xml_data.vyo");

    // Marked changed so the failed save can be seen to keep the mark.
    w->SetDirtyFlag(true);
    // A place that cannot be written, even by root: below a plain file.
    QFile blocker(mDir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating a folder below a regular file fails, so the save fails with a message; the window
    // stays changed, keeps its old package, and that package's data is untouched.
    EXPECT_FALSE(w->HandleSave(mDir.path() + "/blocker/Trip.vyop"));
    EXPECT_TRUE(mMessages.Any());
    EXPECT_TRUE(w->GetDirtyFlag());
    EXPECT_EQ(w->GetProjectFolder(), package);
    EXPECT_EQ(ReadLines(package + "/xml_data.vyo"), before);
}

TEST_F(MainWindowTest, SaveAsOntoAPackageOpenInAnotherWindowIsRefused)
{
    FakeServices services;
    // The window asks these services whether a folder is open elsewhere; they are removed at the
    // end so later tests run without them.
    SetWindowServices(&services);
    auto w = NewWindow();
    // Set after the window is made, so the check happens when saving.
    services.mOpenElsewhere = mDir.path() + "/Shared.vyop";
    w->SetDirtyFlag(true);
    EXPECT_FALSE(w->HandleSave(services.mOpenElsewhere));
    EXPECT_TRUE(mMessages.Any());
    // The refused save creates nothing at that path.
    EXPECT_FALSE(QFile::exists(services.mOpenElsewhere));
    EXPECT_TRUE(w->GetDirtyFlag());
    // Another path is accepted, so only the package open elsewhere is refused.
    EXPECT_TRUE(w->HandleSave(mDir.path() + "/Mine.vyop"));
    SetWindowServices(nullptr);
}

TEST_F(MainWindowTest, ClosingAChangedWindowAsksFirst)
{
    auto w = NewWindow();
    w->show();
    w->SetDirtyFlag(true);
    QObject scope;
    // The answer handlers last as long as scope; each one answers the question that the next close
    // asks.
    test::AnswerMessageBox("Cancel", &scope);
    // Cancel keeps the window open and its changes marked.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->GetDirtyFlag());
    // The button is named by its text with the shortcut marker; Don't Save lets the close go
    // through.
    test::AnswerMessageBox("&Don't Save", &scope);
    EXPECT_TRUE(w->close());
}

TEST_F(MainWindowTest, EditsMarkTheWindowChanged)
{
    auto w = NewWindow();
    // Setting the format marks the window even when it is the format the window already has.
    w->SetVideoFormat(QStringLiteral("NTSC"));
    EXPECT_TRUE(w->GetDirtyFlag());
}

TEST_F(MainWindowTest, ExportsFromTheGenerateMovieButton)
{
    // The exported file is read back with ffprobe, so the test is skipped where ffprobe is
    // missing.
    if (QProcess::execute("ffprobe", { "-version" }) != 0)
        GTEST_SKIP() << "ffprobe is not installed";
    auto w = NewWindow();
    ScriptedOutput output;
    // An untitled project's movie goes to the Movies folder, named after the window.
    QTemporaryDir home;
    // The user folders are pointed at temporary places, with mDir as the folder the untitled movie
    // goes to.
    const test::UserFolders folders(home.path(), mDir.path());
    w->Movie()->Export().SetOutputHost(&output);
    // Two lead-in frames and one lead-out frame keep the export short.
    w->Movie()->SetLeadFrames(2, 1);
    test::AnswerOutFormat(1, w.get()); // uncompressed: no compression dialog
    w->show();
    // The export is finished when the call returns, as the checks below need: one .mov in mDir, no
    // job running and the button enabled again.
    w->GenerateMovieButton_Action();
    ASSERT_TRUE(output.mMessages.isEmpty()) << output.mMessages.join('\n').toStdString();
    const QStringList movies = QDir(mDir.path()).entryList({ "*.mov" });
    ASSERT_EQ(movies.size(), 1);
    output.mMovieFile = mDir.filePath(movies.first());
    EXPECT_FALSE(w->IsJobRunning());
    EXPECT_TRUE(w->GenerateMovieButton()->isEnabled());

    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
            "stream=width,height,nb_read_frames", "-of", "csv=p=0", output.mMovieFile });
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QStringList fields = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(',');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0], "720");
    EXPECT_EQ(fields[1], "480");
    // The count is the two lead-in frames, the movie's frames, the one lead-out frame and one
    // frame more.
    EXPECT_EQ(fields[2].toInt(), 2 + w->Movie()->CalculateMovieFrameCount() + 1 + 1);
}

TEST_F(MainWindowTest, OptionsWritesTheLeadsOnOKAndChangesNothingOnCancel)
{
    auto w = NewWindow();
    w->show();
    const int leadIn = w->Movie()->GetLeadInFrames(true);
    const QString duration = w->MovieLengthText()->text();
    // Cancel runs first, so the OK round starts from the unchanged leads.
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The handler types 3 seconds of lead-in, then presses OK or Cancel on the dialog the
        // command opens.
        test::AnswerNextDialog([ok](QDialog* dialog) {
            auto* options = qobject_cast<OptionsWindow*>(dialog);
            ASSERT_TRUE(options);
            options->LeadInField()->setText("3");
            auto* buttons = options->OKCancelButtons();
            (ok ? buttons->ActionButton() : buttons->CancelButton())->click();
        });
        // Through the window's menu command, as Edit > Options... runs it.
        w->onEditLeadInOut();
        // Posted deletions are run so the finished dialog is gone before the checks and the next
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(
            w->Movie()->GetLeadInFrames(true), ok ? LeadSeconds::ToFrames(3.0, w->MovieView()->mTargetFPS) : leadIn);
        EXPECT_EQ(w->GetDirtyFlag(), ok);
        // The length line changes only when the leads do.
        EXPECT_EQ(w->MovieLengthText()->text() != duration, ok);
    }
}

TEST_F(MainWindowTest, OptionsShowsTheLeadsOfANewWindowAndTheTypedOnesInWholeSeconds)
{
    // Edit > Options... once: what it shows, then what is typed before OK (or Cancel when nothing is).
    const auto options = [](MainWindow& w, const QString& in, const QString& out) {
        QStringList shown;
        test::AnswerNextDialog([&](QDialog* dialog) {
            auto* options = qobject_cast<OptionsWindow*>(dialog);
            ASSERT_TRUE(options);
            shown = QStringList { options->LeadInField()->text(), options->LeadOutField()->text() };
            options->LeadInField()->setText(in);
            options->LeadOutField()->setText(out);
            auto* buttons = options->OKCancelButtons();
            (in.isEmpty() ? buttons->CancelButton() : buttons->ActionButton())->click();
        });
        w.onEditLeadInOut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    };
    for (const char* format : { "NTSC", "PAL", "720p" }) {
        SCOPED_TRACE(format);
        Prefs::Set(QStringLiteral("VideoFormat"), QString::fromLatin1(format));
        // A new window for each format, made after the preference is set so it opens in that
        // format.
        MainWindow w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_EQ(w.GetVideoFormatName(), format);
        // A new window shows one second each way in every format; after OK with 2 and 1, the next
        // opening shows 2.0 and 1.0.
        EXPECT_EQ(options(w, "2", "1"), QStringList({ "1.0", "1.0" }));
        EXPECT_EQ(options(w, {}, {}), QStringList({ "2.0", "1.0" }));
    }
}

TEST_F(MainWindowTest, BackspaceMarksTheWindowOnlyWhenItRemovesAPoint)
{
    auto w = NewWindow();
    w->show();
    auto trip = w->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->mPoints.size(), 2u);
    // The last point is made current so the keys act on it.
    w->MovieView()->Points().SetCurrentPoint(trip->mPoints.back());
    // With only two points neither key removes anything or marks the window.
    for (const Qt::Key key : { Qt::Key_Backspace, Qt::Key_Delete }) {
        QTest::keyClick(w.get(), key);
        EXPECT_EQ(trip->mPoints.size(), 2u);
        EXPECT_FALSE(w->GetDirtyFlag()) << "a trip of two points keeps them";
    }
    // A third point makes removal possible; Backspace then takes it away and marks the window.
    trip->mPoints.push_back(Point::Create(trip, 600, 400));
    w->MovieView()->Points().SetCurrentPoint(trip->mPoints.back());
    QTest::keyClick(w.get(), Qt::Key_Backspace);
    EXPECT_EQ(trip->mPoints.size(), 2u);
    EXPECT_TRUE(w->GetDirtyFlag());
}

TEST_F(MainWindowTest, KeypadClearResetsTheTripOnScreenToo)
{
    auto w = NewWindow();
    w->show();
    const QString twoPoints = w->MovieLengthText()->text();
    auto trip = w->Movie()->GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    trip->mPoints.push_back(Point::Create(trip, 700, 470));
    trip->mPoints.push_back(Point::Create(trip, 10, 10));
    // The window, the length line and the panel buttons are brought up to date with the four
    // points, so the reset below must show on all three.
    w->TripSegmentChanged();
    w->SetMovieLengthText();
    w->Voyent()->EnableButtons();
    ASSERT_NE(w->MovieLengthText()->text(), twoPoints);
    ASSERT_TRUE(w->Voyent()->RemovePointButton()->isEnabled());

    // Keypad Clear brings the trip back to two points, marks the window and updates the length
    // line and the remove button.
    QTest::keyClick(w.get(), Qt::Key_Clear);
    EXPECT_EQ(trip->mPoints.size(), 2u);
    EXPECT_TRUE(w->GetDirtyFlag());
    EXPECT_EQ(w->MovieLengthText()->text(), twoPoints);
    EXPECT_FALSE(w->Voyent()->RemovePointButton()->isEnabled()) << "two points: nothing to remove";
}

TEST_F(MainWindowTest, AnUnusableFormatFromAFileKeepsTheWindowsFormat)
{
    auto w = NewWindow();
    w->SetVideoFormat(QStringLiteral("PAL"));
    const QSize preview = w->MovieView()->size();
    // A format of zero width in the file's text; no project folder is given.
    const QString text = "\n<Format width=\"0\" height=\"480\" fps=\"30\">Broken Size</Format>\n";
    // The open itself still succeeds, with one message saying the format is kept.
    EXPECT_TRUE(w->HandleOpen(QString(), text));
    ASSERT_EQ(mMessages.Messages().size(), 1);
    EXPECT_TRUE(mMessages.Messages().first().contains("the window keeps its current format"));
    EXPECT_EQ(w->GetVideoFormatName(), "PAL");
    EXPECT_EQ(w->MovieView()->mTargetWidth, 720);
    EXPECT_EQ(w->MovieView()->mTargetHeight, 576);
    EXPECT_EQ(w->MovieView()->size(), preview);
    // The preference also stays PAL, so the refused format does not carry over to new windows.
    EXPECT_EQ(Prefs::GetString(QStringLiteral("VideoFormat"), QString(), false), "PAL");
}

TEST_F(MainWindowTest, SavingAFolderWithoutTheExtensionAsksBeforeReplacingAPackageBesideIt)
{
    auto w = NewWindow();
    // A project kept in a plain folder, and an unrelated package of that name beside it.
    const QString plain = mDir.filePath("Trip");
    // A real package saved as Other.vyop, then renamed to the plain folder Trip.
    ASSERT_TRUE(w->HandleSave(mDir.filePath("Other.vyop")));
    ASSERT_TRUE(QDir().rename(mDir.filePath("Other.vyop"), plain));
    const QString unrelated = mDir.filePath("Trip.vyop");
    // Trip.vyop beside it holds a bare document and a file of its own, so its replacement can be
    // seen.
    ASSERT_TRUE(test::WriteFile(unrelated + "/xml_data.vyo", "<?xml version=\"1.0\"?>\n<VoyentEffectDoc/>\n"));
    ASSERT_TRUE(test::WriteFile(unrelated + "/notes.txt", "mine"));
    w->SetProjectFolder(plain);
    w->SetDirtyFlag(true);

    // Cancel runs first and leaves the window on the plain folder and changed, which is where the
    // Yes round starts.
    for (const auto answer : { QMessageBox::Cancel, QMessageBox::Yes }) {
        QString asked;
        test::AnswerNextDialog([&asked, answer](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            asked = box->text();
            box->button(answer)->click();
        });
        // File > Save, as its menu command runs it.
        w->onFileSave();
        // Either way the question names the package beside the folder.
        EXPECT_TRUE(asked.contains("Trip.vyop")) << qPrintable(asked);
        if (answer == QMessageBox::Cancel) {
            EXPECT_EQ(test::ReadFile(unrelated + "/notes.txt"), "mine");
            EXPECT_TRUE(w->GetDirtyFlag());
            EXPECT_EQ(w->GetProjectFolder(), plain);
        } else {
            EXPECT_FALSE(w->GetDirtyFlag());
            // After Yes the project is saved into the package, whose data now holds a format.
            EXPECT_EQ(w->GetProjectFolder(), unrelated);
            EXPECT_TRUE(test::ReadFile(unrelated + "/xml_data.vyo").contains("<Format"));
        }
    }
}

TEST_F(MainWindowTest, SaveAsTakesAnExistingPackageAsOneItemAndAsksBeforeReplacingIt)
{
    auto w = NewWindow();
    // Another project's package, with a file of its own.
    const QString other = mDir.filePath("Other.vyop");
    ASSERT_TRUE(w->HandleSave(other));
    ASSERT_TRUE(test::WriteFile(other + "/notes.txt", "mine"));
    w->SetProjectFolder(QString());
    w->SetDirtyFlag(true);

    // Three ways of choosing the existing package in the save dialog: its full path typed, its
    // name typed in its folder, or a double click on it in the list.
    enum class Choice { TypedInFull, TypedInItsFolder, DoubleClicked };
    const struct
    {
        Choice mChoice;
        QMessageBox::StandardButton mAnswer;
    } cases[] = {
        { Choice::TypedInFull, QMessageBox::Cancel },
        { Choice::TypedInItsFolder, QMessageBox::Cancel },
        { Choice::DoubleClicked, QMessageBox::Yes },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mChoice));
        QObject scope;
        QString asked;
        QString enteredFolder;
        // The message box answer is set up inside the file dialog's handler, so it catches the
        // replace question that choosing the package raises while the dialog is open.
        test::AnswerNextDialog([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            test::AnswerNext<QMessageBox>(
                [&](QMessageBox* box) {
                    asked = box->text();
                    box->button(c.mAnswer)->click();
                },
                &scope);
            switch (c.mChoice) {
            case Choice::TypedInFull:
                test::TypeIntoNameField(*files, other);
                break;
            case Choice::TypedInItsFolder:
                files->setDirectory(mDir.path());
                test::TypeIntoNameField(*files, "Other.vyop");
                break;
            case Choice::DoubleClicked:
                files->setDirectory(mDir.path());
                test::DoubleClickInList(*files, "Other.vyop");
                break;
            }
            // Still shown, it went into the package.
            if (files->isVisible()) {
                enteredFolder = files->directory().absolutePath();
                files->reject();
            }
        });
        // File > Save As..., as its menu command runs it.
        const bool saved = w->onFileSaveAs();
        EXPECT_TRUE(enteredFolder.isEmpty()) << "the dialog went into " << qPrintable(enteredFolder);
        EXPECT_TRUE(asked.contains("\"Other.vyop\" already exists")) << qPrintable(asked);
        // Only Yes saves; the two Cancel rounds leave the window changed and without a folder, and
        // Yes, coming last, makes Other.vyop its folder.
        EXPECT_EQ(saved, c.mAnswer == QMessageBox::Yes);
        EXPECT_EQ(w->GetDirtyFlag(), !saved);
        EXPECT_EQ(w->GetProjectFolder(), saved ? other : QString());
        // In every round, Yes included, the package's notes file is left as it was.
        EXPECT_EQ(test::ReadFile(other + "/notes.txt"), "mine");
    }
}

// The question about replacing a package of a long name is copied, with the
// keys or the mouse, as written: the name whole and nothing else.
TEST_F(MainWindowTest, WhatIsCopiedFromTheReplaceQuestionNamesThePackageAsItIs)
{
    auto w = NewWindow();
    // A name of 200 letters.
    const QString name = QString(200, QLatin1Char('n'));
    ASSERT_TRUE(w->HandleSave(mDir.filePath(name + ".vyop")));
    // The window is left without a folder and marked changed before saving onto the existing
    // package.
    w->SetProjectFolder(QString());
    w->SetDirtyFlag(true);
    QStringList copied;
    test::AnswerNext<QMessageBox>([&](QMessageBox* box) {
        // The question is copied twice from its label, once with the select-all and copy keys and
        // once by a mouse drag.
        QLabel* label = test::MessageLabel(box);
        copied << test::CopyFromLabel(label, test::CopyBy::SelectAllKeys)
               << test::CopyFromLabel(label, test::CopyBy::MouseDrag);
        box->button(QMessageBox::Cancel)->click();
    });
    // Saved under the name without its extension, the package is the one it gets.
    EXPECT_FALSE(w->HandleSave(mDir.filePath(name)));
    const QString question = "\"" + name + ".vyop\" already exists. Do you want to replace it?";
    EXPECT_EQ(copied, QStringList({ question, question }));
    EXPECT_TRUE(w->GetDirtyFlag());
}

// A package whose name looks like markup, or holds a no-break space, is
// named in the replace question as it is: shown as plain text, the tags and
// all, and copied, with the keys or the mouse, character for character.
TEST_F(MainWindowTest, TheReplaceQuestionShowsAndCopiesANameAsItIs)
{
    auto w = NewWindow();
    const struct
    {
        const char* what;
        QString name;
    } cases[] = {
        { "a bold tag", QStringLiteral("Lake <b>Bold") },
        { "a link", QStringLiteral("Lake <a href=#top>Link") },
        { "an entity", QStringLiteral("Lake &lt;3") },
        { "a no-break space", QStringLiteral("Lake") + QChar(0x00A0) + QStringLiteral("Bold") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case saves its own package first, so the next save under the bare name finds it and
        // asks.
        ASSERT_TRUE(w->HandleSave(mDir.filePath(c.name + ".vyop")));
        w->SetProjectFolder(QString());
        w->SetDirtyFlag(true);
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        QStringList copied;
        test::AnswerNext<QMessageBox>([&](QMessageBox* box) {
            QLabel* label = test::MessageLabel(box);
            format = label->textFormat();
            shown = test::ShownText(label);
            copied << test::CopyFromLabel(label, test::CopyBy::SelectAllKeys)
                   << test::CopyFromLabel(label, test::CopyBy::MouseDrag);
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_FALSE(w->HandleSave(mDir.filePath(c.name)));
        const QString question = "\"" + c.name + ".vyop\" already exists. Do you want to replace it?";
        // The label is plain text, so tags and entities show as typed instead of being turned into
        // formatting.
        EXPECT_EQ(format, Qt::PlainText);
        // Compared code unit by code unit, so the no-break space must come through as itself in
        // what is shown and in both copies.
        EXPECT_EQ(shown.toStdU16String(), question.toStdU16String());
        ASSERT_EQ(copied.size(), 2);
        EXPECT_EQ(copied[0].toStdU16String(), question.toStdU16String());
        EXPECT_EQ(copied[1].toStdU16String(), question.toStdU16String());
    }
}

TEST_F(MainWindowTest, SaveAsOfASavedProjectStartsBesideItsPackageWithItsName)
{
    auto w = NewWindow();
    const QString package = mDir.filePath("Alps.vyop");
    // The window now has Alps.vyop as its project.
    ASSERT_TRUE(w->HandleSave(package));
    QString shownFolder;
    QString name;
    QString button;
    test::AnswerNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(files);
        // Canonical paths on both sides, so a temporary folder reached through a link still
        // compares equal.
        shownFolder = files->directory().canonicalPath();
        name = files->findChild<QLineEdit*>("fileNameEdit")->text();
        // Saving onto a package is no opening of a folder.
        if (auto* buttons = files->findChild<QDialogButtonBox*>("buttonBox"))
            if (QPushButton* save = buttons->button(QDialogButtonBox::Save); save && save->isEnabled())
                button = save->text();
        dialog->reject();
    });
    // Rejecting the dialog makes Save As return false.
    EXPECT_FALSE(w->onFileSaveAs());
    EXPECT_EQ(shownFolder, QDir(mDir.path()).canonicalPath());
    EXPECT_EQ(name, "Alps.vyop");
    EXPECT_EQ(button, "&Save");
}

TEST_F(MainWindowTest, AMovieFinishedJustBeforeItsWindowClosesIsStillRevealed)
{
    auto w = NewWindow();
    ScriptedOutput output;
    QTemporaryDir home;
    const test::UserFolders folders(home.path(), mDir.path());
    w->Movie()->Export().SetOutputHost(&output);
    w->Movie()->SetLeadFrames(1, 1);
    test::AnswerOutFormat(1, w.get());
    QStringList revealed;
    // Reveals are recorded by path instead of being carried out.
    w->MovieView()->mRevealFileTimer->mRevealer = [&revealed](const QString& path) { revealed << path; };
    w->show();
    w->GenerateMovieButton_Action();
    ASSERT_TRUE(output.mMessages.isEmpty()) << output.mMessages.join('\n').toStdString();
    // The window goes within the 100 ms before the reveal.
    ASSERT_TRUE(revealed.isEmpty());
    const QPointer<RevealFileTimer> timer = w->MovieView()->mRevealFileTimer;
    // The window is destroyed while the reveal timer still runs, and the timer must outlive it.
    w.reset();
    ASSERT_TRUE(timer);
    // The reveal then comes within two seconds and names the movie file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !revealed.isEmpty(); }, 2000));
    EXPECT_TRUE(revealed.first().endsWith(".mov"));
    // Once: the timer that outlived the window is gone after its reveal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer.isNull(); }, 2000));
    // Exactly one reveal, made by the timer before it was deleted.
    EXPECT_EQ(revealed.size(), 1);
}
