#include "app/RecentItemMenu.h"
#include "controls/AdvancedSlider.h"
#include "model/Layer.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/TestFiles.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace vy;

namespace {

// What a project window shows of its project.
struct WindowState
{
    QString name;
    QString title;
    QString folder;
    QString format;
    QSize frame;
    QStringList layers;
    QList<QPoint> points;
    QImage backdrop;
    bool changed = false;

    static WindowState Of(const MainWindow& w)
    {
        WindowState s;
        s.name = w.mCoreWindowName;
        s.title = w.windowTitle();
        s.folder = w.GetProjectFolder();
        s.format = w.GetVideoFormatName();
        s.frame = QSize(w.MovieView()->mTargetWidth, w.MovieView()->mTargetHeight);
        for (const auto& layer : w.Movie()->Layers())
            s.layers << layer->mName;
        for (const auto& point : w.Movie()->GetAllTripSegmentPoints(0, false))
            s.points << QPoint(point->x, point->y);
        s.backdrop = w.MovieView()->GetBackdropImage()->Image().copy();
        s.changed = w.GetDirtyFlag() || w.isWindowModified();
        return s;
    }
    bool operator==(const WindowState& o) const
    {
        return name == o.name && title == o.title && folder == o.folder && format == o.format && frame == o.frame
            && layers == o.layers && points == o.points && backdrop == o.backdrop && changed == o.changed;
    }
};

void PrintTo(const WindowState& s, std::ostream* os)
{
    *os << qPrintable(s.name) << " / " << qPrintable(s.folder) << " / " << qPrintable(s.format) << " "
        << s.frame.width() << "x" << s.frame.height() << " / " << qPrintable(s.layers.join(',')) << " / "
        << s.points.size() << " points" << (s.changed ? " / changed" : "");
}

// Projects opened into real project windows of the application; a test may
// act on each message as it is shown (mOnMessage).
class ReadingIntoWindow : public test::RealWindowsFixture
{
protected:
    void SetUp() override
    {
        RealWindowsFixture::SetUp();
        mWindow = Real(mApp->HandleNew(true));
    }

    // The stored two-trip project (NTSC) as a package of that name, with its
    // data file changed by the edit.
    QString Package(const QString& name, const std::function<void(QString&)>& edit)
    {
        const QString package = mDir.filePath(name);
        EXPECT_EQ(test::CopyFolder(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop"), package), QString());
        QString text = QString::fromUtf8(test::ReadFile(package + "/xml_data.vyo"));
        edit(text);
        EXPECT_TRUE(test::WriteFile(package + "/xml_data.vyo", text.toUtf8()));
        return package;
    }
    static void InPAL(QString& text)
    {
        text.replace("<Format width=\"720\" height=\"480\" fps=\"29.97\">NTSC</Format>",
            "<Format width=\"720\" height=\"576\" fps=\"25\">PAL</Format>");
    }
    // A segment of no known kind, which the reader reports half-way through.
    static void WithUnknownSegment(QString& text)
    {
        text.replace("</Layer>\n</VoyentEffectDoc>",
            "<LayerSegment type=\"rocket\">\n</LayerSegment>\n</Layer>\n</VoyentEffectDoc>");
    }

    MainWindow* mWindow = nullptr;
};

} // namespace

TEST_F(ReadingIntoWindow, TheWindowTakesTheProjectOnlyWhenReadingHasFinished)
{
    const QString package = Package("Alps.vyop", [](QString& text) {
        InPAL(text);
        WithUnknownSegment(text);
    });
    const WindowState before = WindowState::Of(*mWindow);
    std::optional<WindowState> halfWay;
    mOnMessage = [&](const QString& message) {
        if (message.contains("Unknown trip segment type"))
            halfWay = WindowState::Of(*mWindow);
    };
    mApp->HandleOpen(package);

    ASSERT_TRUE(halfWay) << "the reader reports the unknown segment while it reads";
    EXPECT_EQ(*halfWay, before) << "folder, title, format and content change only when reading has finished";
    const WindowState after = WindowState::Of(*mWindow);
    EXPECT_EQ(after.folder, package);
    EXPECT_EQ(after.name, "Alps.vyop");
    EXPECT_EQ(after.format, "PAL");
    EXPECT_EQ(after.frame, QSize(720, 576));
    EXPECT_EQ(after.layers, QStringList({ "Flight & Drive", "Drive" }));
    EXPECT_EQ(after.points.size(), 5);
    EXPECT_FALSE(after.changed);
    EXPECT_EQ(mApp->RecentItems().GetFolderItem(0), package);
}

TEST_F(ReadingIntoWindow, AReadingThatFailsPartWayLeavesTheWindowAsItWas)
{
    const QString package = Package("Broken.vyop", [](QString& text) {
        InPAL(text);
        WithUnknownSegment(text);
    });
    const WindowState before = WindowState::Of(*mWindow);
    // A failure half-way through the reading (here raised where the reader
    // reports the unknown segment).
    mOnMessage = [](const QString& message) {
        if (message.contains("Unknown trip segment type"))
            throw std::runtime_error("the disk went away");
    };
    mApp->HandleOpen(package);

    ASSERT_FALSE(mMessages.isEmpty());
    EXPECT_EQ(mMessages.last(), "The project could not be read: the disk went away");
    EXPECT_EQ(WindowState::Of(*mWindow), before);
    EXPECT_EQ(mApp->MainWindows().size(), 1);
    EXPECT_TRUE(mApp->RecentItems().GetFolderItem(0).isEmpty());
}

TEST_F(ReadingIntoWindow, OpeningNeverMarksTheWindowChanged)
{
    // In another format than the window's, with a point so far off a map
    // that wraps both ways that its trail cannot be shown (a message while
    // the project comes up). The wrap boxes are the window's own, kept as a
    // project opens.
    const QString package = Package("Far.vyop", [](QString& text) {
        InPAL(text);
        text.replace("<Point x=\"-30\" y=\"240\">", "<Point x=\"-300000\" y=\"240000\">");
    });
    mWindow->MovieView()->mBackdropWrapsX = true;
    mWindow->MovieView()->mBackdropWrapsY = true;
    std::optional<bool> changedAtMessage;
    mOnMessage = [&](const QString&) { changedAtMessage = mWindow->GetDirtyFlag() || mWindow->isWindowModified(); };
    mApp->HandleOpen(package);

    ASSERT_TRUE(changedAtMessage) << qPrintable(mMessages.join('\n'));
    EXPECT_FALSE(*changedAtMessage);
    EXPECT_EQ(mWindow->GetVideoFormatName(), "PAL");
    EXPECT_FALSE(mWindow->GetDirtyFlag());
    // Nothing marks it later either: the panel's delayed field changes came,
    // or were called off, once their timers stand.
    const QList<AdvancedSlider*> fields = mWindow->findChildren<AdvancedSlider*>();
    ASSERT_FALSE(fields.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(fields.begin(), fields.end(), [](const AdvancedSlider* field) {
                return field->SliderChangedTimer()->isActive() || field->EditChangedTimer()->isActive();
            });
        },
        5000));
    EXPECT_FALSE(mWindow->GetDirtyFlag());
    EXPECT_FALSE(mWindow->isWindowModified());
}
