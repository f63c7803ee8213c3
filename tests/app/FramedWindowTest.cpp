#include "tests/app/RealWindowsFixture.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <optional>

using namespace vy;

namespace {

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window as the X server and the window manager have it, frame included:
// its content's place and size (xwininfo) grown by the frame the window
// manager announces on it (_NET_FRAME_EXTENTS). Empty until it is framed.
std::optional<QRect> FramedOnScreen(const QWidget& window)
{
    const QString id = QString::number(window.winId());
    const QString info = Run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const QString extents
        = Run(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") });
    const auto number = [&info](const char* label) {
        const auto match = QRegularExpression(QString::fromUtf8(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
    };
    const auto frame = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const auto x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
    const auto w = number("Width"), h = number("Height");
    if (!frame.hasMatch() || !x || !y || !w || !h)
        return std::nullopt;
    const int left = frame.captured(1).toInt(), right = frame.captured(2).toInt();
    const int top = frame.captured(3).toInt(), bottom = frame.captured(4).toInt();
    if (left + right + top + bottom == 0)
        return std::nullopt;
    return QRect(*x - left, *y - top, *w + left + right, *h + top + bottom);
}

QString Describe(const std::optional<QRect>& r)
{
    if (!r)
        return QStringLiteral("not framed");
    return QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height());
}

using FramedWindow = test::RealWindowsFixture;

} // namespace

// A window manager frames the window only after it is shown, and then the
// whole window, title bar included, still lies in the usable area below its
// 20 free pixels, in every format; it can be shrunk back to that size.
TEST_F(FramedWindow, TheWholeFramedWindowFitsTheScreenInEveryFormat)
{
    if (qEnvironmentVariableIsEmpty("VY_TEST_WINDOW_MANAGER"))
        GTEST_SKIP() << "Runs under a window manager: the test_app_framed_window_x11 entry.";
    MainWindow* window = Real(mApp->HandleNew(true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    std::optional<QRect> framed;
    const auto fits = [&] {
        framed = FramedOnScreen(*window);
        return framed && available.contains(*framed) && framed->top() >= available.top() + 20;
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
