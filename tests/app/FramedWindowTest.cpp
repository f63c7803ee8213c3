#include "app/MainMenuBar.h"
#include "app/WindowMenuItem.h"
#include "controls/ActionCancelButtons.h"
#include "movie/widgets/CustomFormatWindow.h"
#include "movie/widgets/MovieControl.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/app/WindowManagerClient.h"
#include "tests/support/DialogAnswer.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

using namespace vy;
using Seen = test::WindowManagerClient::Seen;

namespace {

// The window as the X server and the window manager have it, frame included.
// Empty until it is framed.
std::optional<QRect> FramedOnScreen(test::WindowManagerClient& client, const QWidget& window)
{
    const Seen seen = client.Look(uint32_t(window.winId()));
    if (seen.content.isEmpty() || seen.frame.isNull())
        return std::nullopt;
    return seen.Framed();
}

QString Describe(const std::optional<QRect>& r)
{
    if (!r)
        return QStringLiteral("not framed");
    return QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height());
}

// Runs the event loop as the program's own runs, which handles each event of
// the window system as it comes, and asks `done` every few milliseconds until
// it holds or the time is up. (QTest::qWait handles events in batches every
// 10 ms, which hides a window manager's word that comes late.)
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    bool result = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) {
            result = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start(5);
    loop.exec();
    return result;
}

// The custom format a row adds, and the size the other window gives it.
const QString kCustomFormat = QStringLiteral("Lobby Screen");
constexpr QSize kCustomSize(800, 600);
constexpr QSize kEditedCustomSize(960, 600);

// The whole framed window on the usable area below its 20 free pixels.
bool FitsUsableArea(const QRect& framed, const QRect& available)
{
    return available.contains(framed) && framed.top() >= available.top() + 20;
}

class FramedWindow : public test::RealWindowsFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("VY_TEST_WINDOW_MANAGER"))
            GTEST_SKIP() << "Runs under a window manager: the test_app_framed_window*_x11 entries.";
        RealWindowsFixture::SetUp();
        mClient.emplace();
        ASSERT_TRUE(mClient->IsConnected());
    }

    // A new project window, shown and framed, its whole frame on the usable area.
    MainWindow* FramedNewWindow()
    {
        MainWindow* window = Real(mApp->HandleNew(true));
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        const QRect available = window->screen()->availableGeometry();
        if (!QTest::qWaitFor(
                [&] {
                    const auto framed = FramedOnScreen(*mClient, *window);
                    return framed && FitsUsableArea(*framed, available);
                },
                5000))
            return nullptr;
        return window;
    }

    // Answers the Custom Format dialog the next command opens: the row's
    // custom format in the given size, taken with OK.
    void AnswerCustomFormat(QSize size)
    {
        test::AnswerNextDialog([size](QDialog* dialog) {
            auto* custom = qobject_cast<CustomFormatWindow*>(dialog);
            ASSERT_TRUE(custom);
            custom->NameField()->setText(kCustomFormat);
            custom->WidthField()->setText(QString::number(size.width()));
            custom->HeightField()->setText(QString::number(size.height()));
            custom->FPSField()->setText(QStringLiteral("25"));
            custom->OKCancelButtons()->ActionButton()->click();
        });
    }

    std::optional<test::WindowManagerClient> mClient;
};

} // namespace

// A window manager frames the window only after it is shown, and then the
// whole window, title bar included, still lies in the usable area below its
// 20 free pixels, in every format; it can be shrunk back to that size.
TEST_F(FramedWindow, TheWholeFramedWindowFitsTheScreenInEveryFormat)
{
    MainWindow* window = Real(mApp->HandleNew(true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    std::optional<QRect> framed;
    const auto fits = [&] {
        framed = FramedOnScreen(*mClient, *window);
        return framed && FitsUsableArea(*framed, available);
    };
    // Opened in the format of the preferences, then each format in turn.
    for (const char* format : { "", "PAL", "720p", "1080p", "NTSC" }) {
        if (*format)
            window->SetVideoFormat(QString::fromUtf8(format));
        EXPECT_TRUE(QTest::qWaitFor(fits, 5000))
            << format << ": the window at " << Describe(framed).toStdString() << " on a usable area "
            << available.width() << "x" << available.height();
        EXPECT_EQ(window->minimumSize(), window->size()) << format;
    }
}

namespace {

// What the user or the window manager does to the framed window, and what a
// format chosen from the menu does meanwhile.
enum class Gesture {
    Move, // to the middle of the room the usable area leaves it
    MoveOffTheBottom, // the frame's corner to 150,100: its bottom below the screen
    ResizeLarger,
    Maximize,
    Unmaximize,
    FullScreen,
    LeaveFullScreen,
    Undecorate, // openbox's ToggleDecorations
    Decorate,
    Minimize,
    ChooseInWindowMenu, // the program's Window menu brings the window back
    Shade, // rolled up into its title bar
    Unshade,
    FormatPAL,
    Format720p,
    Format1080p,
    FormatNTSC,
    FormatCustom, // Format > Add Custom Format..., which the window takes
    // A second window opens and is the front one; there Format > Edit Custom
    // Format changes the size of the custom format this window uses.
    EditFormatInAnotherWindow,
};

struct GestureRow
{
    const char* name;
    std::vector<Gesture> gestures;
};

// The row's name in test names and messages, not its bytes.
void PrintTo(const GestureRow& row, std::ostream* out)
{
    *out << row.name;
}

// What each gesture must leave, as the X server and openbox have it.
struct Expected
{
    QRect workArea;
    QRect screen;
    QRect available;
    QMargins decoratedFrame;
    // The window in its normal state: where it is, its size and frame, and
    // the size each format gave it there (once a row has chosen it there).
    QRect normal;
    QMargins frame;
    bool undecorated = false;
    bool maximized = false;
    bool fullscreen = false;
    bool minimized = false;
    bool shaded = false;
    QMap<QString, QSize> formatSizes;
    // The room the window leaves around its preview, whatever the format.
    QSize aroundPreview;
    // A format chosen while the window manager held the window maximized,
    // full screen, minimized or shaded: the size the window has once it is back.
    std::optional<QString> heldFormat;
};

class FramedWindowGestures : public FramedWindow, public ::testing::WithParamInterface<GestureRow>
{
};

QString FormatOf(Gesture g)
{
    switch (g) {
    case Gesture::FormatPAL:
        return QStringLiteral("PAL");
    case Gesture::Format720p:
        return QStringLiteral("720p");
    case Gesture::Format1080p:
        return QStringLiteral("1080p");
    case Gesture::FormatNTSC:
        return QStringLiteral("NTSC");
    case Gesture::FormatCustom:
    case Gesture::EditFormatInAnotherWindow:
        return kCustomFormat;
    default:
        return {};
    }
}

// The size the window's format gives it with the frame it has now: the
// preview at the format's own size, or as large as the usable area leaves
// room for along one side, with the room around it the window had at its
// first framing; the whole framed window on the usable area.
QString FormatsSize(const Seen& seen, const Expected& e, const MainWindow& window)
{
    const QSize preview = window.MovieView()->size();
    const QSize frameSize(window.MovieView()->mTargetWidth, window.MovieView()->mTargetHeight);
    const QRect framed = seen.Framed();
    const bool tight = framed.width() == e.available.width() || framed.height() == e.available.height() - 20;
    if (seen.content.size() != preview + e.aroundPreview || (preview != frameSize && !tight)
        || !FitsUsableArea(framed, e.available))
        return QStringLiteral("not in the size of %1x%2 with its frame: preview %3x%4, framed %5,%6 %7x%8")
            .arg(frameSize.width())
            .arg(frameSize.height())
            .arg(preview.width())
            .arg(preview.height())
            .arg(framed.x())
            .arg(framed.y())
            .arg(framed.width())
            .arg(framed.height());
    return {};
}

// Empty when the window is as the gesture leaves it, else what differs.
QString Mismatch(Gesture g, const Seen& seen, const Expected& e, const MainWindow& window)
{
    // Openbox announces that a minimized window is back before it shows it.
    if (!seen.hidden && !seen.shaded && !seen.shown)
        return QStringLiteral("not shown");
    const auto maximized = [&] {
        return seen.maximized && !seen.fullscreen && seen.Framed() == e.workArea
            ? QString()
            : QStringLiteral("not maximized over the work area");
    };
    const auto fullScreen = [&] {
        return seen.fullscreen && seen.content == e.screen ? QString() : QStringLiteral("not over the screen");
    };
    const auto inItsFrame = [&] {
        return seen.undecorated == e.undecorated && seen.frame == e.frame ? QString()
                                                                          : QStringLiteral("not in its frame");
    };
    // Back in its normal state, where the user put it, in the size it had or
    // the one of a format chosen meanwhile.
    const auto normal = [&] {
        if (seen.maximized || seen.fullscreen || seen.shaded || seen.hidden)
            return QStringLiteral("still maximized, full screen, shaded or minimized");
        if (QString frame = inItsFrame(); !frame.isEmpty())
            return frame;
        if (!e.heldFormat)
            return seen.content == e.normal ? QString()
                                            : QStringLiteral("not at %1,%2 in %3x%4")
                                                  .arg(e.normal.x())
                                                  .arg(e.normal.y())
                                                  .arg(e.normal.width())
                                                  .arg(e.normal.height());
        // In the format's size with the frame it has now, on the usable area:
        // where it was along each axis on which that size still fits there.
        if (QString size = FormatsSize(seen, e, window); !size.isEmpty())
            return size;
        const QSize known = e.formatSizes.value(*e.heldFormat);
        if (e.frame == e.decoratedFrame && known.isValid() && seen.content.size() != known)
            return QStringLiteral("not %1x%2").arg(known.width()).arg(known.height());
        const QRect there = QRect(e.normal.topLeft(), seen.content.size()).marginsAdded(e.frame);
        const QRect framed = seen.Framed();
        const bool keepsX = there.left() >= e.available.left() && there.right() <= e.available.right();
        const bool keepsY = FitsUsableArea(QRect(e.available.left(), there.top(), 1, there.height()), e.available);
        if ((keepsX && framed.x() != there.x()) || (keepsY && framed.y() != there.y()))
            return QStringLiteral("not at %1,%2 where it fits").arg(there.x()).arg(there.y());
        return QString();
    };
    switch (g) {
    case Gesture::Move:
    case Gesture::MoveOffTheBottom:
    case Gesture::Unmaximize:
        return normal();
    case Gesture::Minimize:
        return seen.hidden ? QString() : QStringLiteral("not minimized");
    case Gesture::ChooseInWindowMenu:
        // Back as it was before it was minimized.
        if (seen.hidden)
            return QStringLiteral("still minimized");
        if (e.fullscreen)
            return fullScreen();
        return e.maximized ? maximized() : normal();
    case Gesture::Shade:
        // Rolled up, in the size it had.
        if (!seen.shaded || seen.hidden || seen.content.size() != e.normal.size())
            return QStringLiteral("not shaded in %1x%2").arg(e.normal.width()).arg(e.normal.height());
        return QString();
    case Gesture::Unshade:
        if (seen.shaded)
            return QStringLiteral("still shaded");
        return e.maximized ? maximized() : normal();
    case Gesture::LeaveFullScreen:
        return e.maximized ? maximized() : normal();
    case Gesture::ResizeLarger:
        // Openbox may move a window that grows off the screen back onto it.
        if (seen.maximized || seen.fullscreen || seen.content.size() != e.normal.size())
            return QStringLiteral("not %1x%2").arg(e.normal.width()).arg(e.normal.height());
        return inItsFrame();
    case Gesture::Maximize:
        return maximized();
    case Gesture::FullScreen:
        return fullScreen();
    case Gesture::Undecorate:
    case Gesture::Decorate:
        // Openbox keeps the window's size; where it puts it depends on the
        // window's gravity and the room on the screen.
        if (seen.undecorated != e.undecorated || seen.content.size() != e.normal.size())
            return QStringLiteral("not %1 in %2x%3")
                .arg(e.undecorated ? "undecorated" : "decorated")
                .arg(e.normal.width())
                .arg(e.normal.height());
        if (e.undecorated ? seen.frame.top() >= e.decoratedFrame.top() : seen.frame != e.decoratedFrame)
            return QStringLiteral("not in the frame of its decorations");
        return {};
    case Gesture::EditFormatInAnotherWindow:
        // The other window stays the active one; this one stays minimized,
        // or takes the format as a format chosen in it.
        if (window.isActiveWindow())
            return QStringLiteral("active");
        if (e.minimized)
            return seen.hidden ? QString() : QStringLiteral("no longer minimized");
        [[fallthrough]];
    case Gesture::FormatPAL:
    case Gesture::Format720p:
    case Gesture::Format1080p:
    case Gesture::FormatNTSC:
    case Gesture::FormatCustom: {
        // The preview takes the format in any state of the window.
        const QSize preview = window.MovieView()->size();
        const QSize frameSize(window.MovieView()->mTargetWidth, window.MovieView()->mTargetHeight);
        if (std::abs(preview.width() * frameSize.height() - preview.height() * frameSize.width())
            > std::max(frameSize.width(), frameSize.height()))
            return QStringLiteral("the preview is %1x%2 for %3x%4")
                .arg(preview.width())
                .arg(preview.height())
                .arg(frameSize.width())
                .arg(frameSize.height());
        if (seen.fullscreen)
            return seen.content == e.screen ? QString() : QStringLiteral("not over the screen");
        if (seen.maximized)
            return maximized();
        // Shaded it stays so, in the size it had.
        if (e.shaded)
            return seen.shaded && seen.content.size() == e.normal.size()
                ? QString()
                : QStringLiteral("not shaded in %1x%2").arg(e.normal.width()).arg(e.normal.height());
        if (QString frame = inItsFrame(); !frame.isEmpty())
            return frame;
        if (seen.content.size() != window.size())
            return QStringLiteral("not yet resized");
        return FormatsSize(seen, e, window);
    }
    }
    return QStringLiteral("no such gesture");
}

// Whether the window keeps the size it had all through the gesture, not
// only at its end: the window manager holds it in its state, or the gesture
// does not change it.
bool KeepsItsSize(Gesture g, const Expected& e, bool heldBefore)
{
    switch (g) {
    case Gesture::Move:
    case Gesture::MoveOffTheBottom:
    case Gesture::Minimize:
    case Gesture::Shade:
    case Gesture::Undecorate:
    case Gesture::Decorate:
        return true;
    case Gesture::ChooseInWindowMenu:
    case Gesture::Unshade:
        return e.maximized || e.fullscreen || !e.heldFormat;
    case Gesture::FormatPAL:
    case Gesture::Format720p:
    case Gesture::Format1080p:
    case Gesture::FormatNTSC:
    case Gesture::FormatCustom:
    case Gesture::EditFormatInAnotherWindow:
        return heldBefore;
    default:
        return false;
    }
}

const char* Name(Gesture g)
{
    switch (g) {
    case Gesture::Move:
        return "move";
    case Gesture::MoveOffTheBottom:
        return "move off the bottom";
    case Gesture::ResizeLarger:
        return "resize larger";
    case Gesture::Maximize:
        return "maximize";
    case Gesture::Unmaximize:
        return "unmaximize";
    case Gesture::FullScreen:
        return "full screen";
    case Gesture::LeaveFullScreen:
        return "leave full screen";
    case Gesture::Undecorate:
        return "undecorate";
    case Gesture::Decorate:
        return "decorate";
    case Gesture::Minimize:
        return "minimize";
    case Gesture::ChooseInWindowMenu:
        return "choose it in the Window menu";
    case Gesture::Shade:
        return "shade";
    case Gesture::Unshade:
        return "unshade";
    case Gesture::FormatPAL:
        return "format PAL";
    case Gesture::Format720p:
        return "format 720p";
    case Gesture::Format1080p:
        return "format HD 1080p";
    case Gesture::FormatNTSC:
        return "format NTSC";
    case Gesture::FormatCustom:
        return "add a custom format";
    case Gesture::EditFormatInAnotherWindow:
        return "edit the custom format in another window";
    }
    return "?";
}

} // namespace

// Once the window is framed it is the user's and the window manager's: a
// move, a resize, maximize, full screen, shading and a change of decorations
// are kept, and undoing maximize, full screen or shading brings the window
// back where the user put it; a minimized window chosen in the Window menu
// comes back as it was, never passing through another size. A format chosen
// in any state fits the window with the frame it has then; chosen while the
// window is maximized, full screen, minimized or shaded (here or by a custom
// format edited in another window) it leaves the window so, the preview
// taking the format inside, and the window has the format's size when it
// comes back. Each gesture's result is checked as the X server and openbox
// have it, once openbox shows the window, and must hold for half a second;
// where the window keeps its size, it keeps it all along.
TEST_P(FramedWindowGestures, WhatTheUserAndTheWindowManagerDoIsKept)
{
    MainWindow* window = FramedNewWindow();
    ASSERT_TRUE(window) << "the window was not framed on the usable area";
    const uint32_t id = uint32_t(window->winId());
    Expected e;
    e.workArea = mClient->WorkArea();
    e.screen = window->screen()->geometry();
    e.available = window->screen()->availableGeometry();
    ASSERT_FALSE(e.workArea.isEmpty());
    Seen seen = mClient->Look(id);
    e.normal = seen.content;
    e.frame = e.decoratedFrame = seen.frame;
    e.aroundPreview = seen.content.size() - window->MovieView()->size();
    mClient->Watch(id);

    std::string done;
    for (const Gesture g : GetParam().gestures) {
        done += std::string(done.empty() ? "" : ", ") + Name(g);
        const bool held = seen.maximized || seen.fullscreen || seen.hidden || seen.shaded;
        const QSize sizeBefore = seen.content.size();
        mClient->SizesTaken();
        switch (g) {
        case Gesture::Move: {
            // The middle of the room the usable area leaves the framed window.
            const QRect framed = seen.Framed();
            const int x = e.available.left() + (e.available.width() - framed.width()) / 2;
            const int y = e.available.top() + 20 + (e.available.height() - 20 - framed.height()) / 2;
            ASSERT_NE(QPoint(x, y), framed.topLeft()) << "no room to move the window";
            mClient->Move(id, x, y);
            e.normal.moveTopLeft(QPoint(x + seen.frame.left(), y + seen.frame.top()));
            break;
        }
        case Gesture::MoveOffTheBottom: {
            const QPoint corner = e.available.topLeft() + QPoint(150, 100);
            ASSERT_GT(corner.y() + seen.Framed().height(), e.available.bottom()) << "the window fits below 150,100";
            mClient->Move(id, corner.x(), corner.y());
            e.normal.moveTopLeft(corner + QPoint(seen.frame.left(), seen.frame.top()));
            break;
        }
        case Gesture::ResizeLarger:
            e.normal.setSize(seen.content.size() + QSize(60, 30));
            mClient->Resize(id, e.normal.width(), e.normal.height());
            break;
        case Gesture::Maximize:
        case Gesture::Unmaximize:
            e.maximized = g == Gesture::Maximize;
            mClient->SetMaximized(id, e.maximized);
            break;
        case Gesture::FullScreen:
        case Gesture::LeaveFullScreen:
            e.fullscreen = g == Gesture::FullScreen;
            mClient->SetFullScreen(id, e.fullscreen);
            break;
        case Gesture::Undecorate:
        case Gesture::Decorate:
            e.undecorated = g == Gesture::Undecorate;
            mClient->SetUndecorated(id, e.undecorated);
            break;
        case Gesture::Minimize:
            e.minimized = true;
            mClient->Minimize(id);
            break;
        case Gesture::ChooseInWindowMenu: {
            e.minimized = false;
            // The first entry stands for the row's window, the first opened.
            auto* item = qobject_cast<WindowMenuItem*>(mApp->MenuBar().WindowMenu()->actions().value(0));
            ASSERT_TRUE(item);
            item->trigger();
            break;
        }
        case Gesture::Shade:
        case Gesture::Unshade:
            e.shaded = g == Gesture::Shade;
            mClient->SetShaded(id, e.shaded);
            break;
        case Gesture::FormatPAL:
        case Gesture::Format720p:
        case Gesture::Format1080p:
        case Gesture::FormatNTSC:
            window->SetVideoFormat(FormatOf(g));
            if (held)
                e.heldFormat = FormatOf(g);
            break;
        case Gesture::FormatCustom:
            ASSERT_NO_FATAL_FAILURE(AnswerCustomFormat(kCustomSize));
            mApp->MenuBar().Item(QStringLiteral("FormatAddCustomFormat"))->trigger();
            ASSERT_EQ(window->GetVideoFormatName(), kCustomFormat);
            if (held)
                e.heldFormat = kCustomFormat;
            break;
        case Gesture::EditFormatInAnotherWindow: {
            MainWindow* other = FramedNewWindow();
            ASSERT_TRUE(other) << "the other window was not framed on the usable area";
            other->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(other));
            const QList<QAction*> edits = mApp->MenuBar().FormatEditCustomFormat()->actions();
            ASSERT_EQ(edits.size(), 1);
            ASSERT_NO_FATAL_FAILURE(AnswerCustomFormat(kEditedCustomSize));
            edits.first()->trigger();
            ASSERT_EQ(window->MovieView()->mTargetWidth, kEditedCustomSize.width());
            ASSERT_EQ(window->MovieView()->mTargetHeight, kEditedCustomSize.height());
            e.formatSizes.remove(kCustomFormat);
            if (held)
                e.heldFormat = kCustomFormat;
            break;
        }
        }

        // Reached...
        QString mismatch;
        const auto look = [&] {
            seen = mClient->Look(id);
            mismatch = Mismatch(g, seen, e, *window);
            return mismatch.isEmpty();
        };
        // Openbox brings a minimized window back from its place in the task
        // bar in an animation of 150 ms, which it may start after showing the
        // window where it belongs for a moment: it is back once it has stayed
        // there for longer than that.
        const qint64 settleMs = g == Gesture::ChooseInWindowMenu ? 200 : 0;
        QElapsedTimer steady;
        const auto settled = [&] {
            if (!look()) {
                steady.invalidate();
                return false;
            }
            if (!steady.isValid())
                steady.start();
            return steady.elapsed() >= settleMs;
        };
        ASSERT_TRUE(RunUntil(settled, 5000))
            << done << ": " << mismatch.toStdString() << " (" << seen.Describe().toStdString() << ")";
        // ... and kept.
        const Seen reachedSeen = seen;
        QElapsedTimer kept;
        kept.start();
        ASSERT_FALSE(RunUntil([&] { return !look(); }, 500))
            << done << ": undone after " << kept.elapsed() << " ms, " << mismatch.toStdString() << ": "
            << reachedSeen.Describe().toStdString() << " became " << seen.Describe().toStdString();

        // ... never in another size on the way, where it keeps its size.
        if (KeepsItsSize(g, e, held)) {
            for (const QSize size : mClient->SizesTaken())
                ASSERT_TRUE(size == sizeBefore)
                    << done << ": " << size.width() << "x" << size.height() << " on the way, not " << sizeBefore.width()
                    << "x" << sizeBefore.height();
        }

        // What the window is now, for the next gesture.
        if (!seen.maximized && !seen.fullscreen && !seen.hidden && !seen.shaded) {
            e.normal = seen.content;
            e.frame = seen.frame;
            e.heldFormat.reset();
            if (!FormatOf(g).isEmpty() && seen.frame == e.decoratedFrame)
                e.formatSizes[FormatOf(g)] = seen.content.size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AfterTheFirstFraming, FramedWindowGestures,
    ::testing::Values(
        GestureRow { "MoveMaximizeUnmaximize", { Gesture::Move, Gesture::Maximize, Gesture::Unmaximize } },
        GestureRow { "MoveFullScreenAndBack", { Gesture::Move, Gesture::FullScreen, Gesture::LeaveFullScreen } },
        GestureRow { "MaximizedThenFullScreenAndBack",
            { Gesture::Maximize, Gesture::FullScreen, Gesture::LeaveFullScreen, Gesture::Unmaximize } },
        GestureRow {
            "ResizeLargerMaximizeUnmaximize", { Gesture::ResizeLarger, Gesture::Maximize, Gesture::Unmaximize } },
        GestureRow {
            "MoveMinimizeChooseInWindowMenu", { Gesture::Move, Gesture::Minimize, Gesture::ChooseInWindowMenu } },
        GestureRow { "MaximizeMinimizeChooseInWindowMenu",
            { Gesture::Maximize, Gesture::Minimize, Gesture::ChooseInWindowMenu } },
        GestureRow { "MoveUndecorateDecorate", { Gesture::Move, Gesture::Undecorate, Gesture::Decorate } },
        GestureRow { "FormatWhileUndecorated", { Gesture::Undecorate, Gesture::FormatPAL, Gesture::Decorate } },
        GestureRow { "FormatWhileMaximized",
            { Gesture::FormatPAL, Gesture::FormatNTSC, Gesture::Move, Gesture::Maximize, Gesture::FormatPAL,
                Gesture::Unmaximize } },
        GestureRow { "FormatWhileFullScreen",
            { Gesture::Format720p, Gesture::FormatNTSC, Gesture::Move, Gesture::FullScreen, Gesture::Format720p,
                Gesture::LeaveFullScreen } },
        GestureRow { "LargerFormatWhileMaximized",
            { Gesture::Move, Gesture::Maximize, Gesture::Format1080p, Gesture::Unmaximize } },
        GestureRow { "LargerFormatWhileMaximizedOffTheBottom",
            { Gesture::MoveOffTheBottom, Gesture::Maximize, Gesture::Format1080p, Gesture::Unmaximize } },
        GestureRow { "FormatWhileMaximizedThenMinimized",
            { Gesture::Move, Gesture::Maximize, Gesture::FormatPAL, Gesture::Minimize, Gesture::ChooseInWindowMenu,
                Gesture::Unmaximize } },
        GestureRow { "FullScreenMinimizeChooseInWindowMenu",
            { Gesture::FullScreen, Gesture::Minimize, Gesture::ChooseInWindowMenu } },
        GestureRow { "UndecorateDecorateThenFormat", { Gesture::Undecorate, Gesture::Decorate, Gesture::Format1080p } },
        GestureRow { "LargerFormatWhileUndecorated",
            { Gesture::Undecorate, Gesture::Format1080p, Gesture::FormatPAL, Gesture::Decorate } },
        GestureRow { "MoveShadeUnshade", { Gesture::Move, Gesture::Shade, Gesture::Unshade } },
        GestureRow { "FormatWhileShaded",
            { Gesture::Move, Gesture::Shade, Gesture::FormatPAL, Gesture::Unshade, Gesture::Format1080p } },
        GestureRow { "CustomFormatEditedWhileMinimized",
            { Gesture::FormatCustom, Gesture::Move, Gesture::Minimize, Gesture::EditFormatInAnotherWindow,
                Gesture::ChooseInWindowMenu } },
        GestureRow { "CustomFormatEditedInAnotherWindow",
            { Gesture::FormatCustom, Gesture::Move, Gesture::EditFormatInAnotherWindow } },
        GestureRow { "CustomFormatEditedWhileMaximized",
            { Gesture::FormatCustom, Gesture::Move, Gesture::Maximize, Gesture::EditFormatInAnotherWindow,
                Gesture::Unmaximize } },
        GestureRow { "CustomFormatEditedWhileShaded",
            { Gesture::FormatCustom, Gesture::Move, Gesture::Shade, Gesture::EditFormatInAnotherWindow,
                Gesture::Unshade } }),
    [](const ::testing::TestParamInfo<GestureRow>& info) { return std::string(info.param.name); });
