/*
 * Tests for the three picker controls, driven by simulated mouse events and by rendering the
 * widgets to images. Signal handlers push short strings into a list, and each test compares the
 * whole sequence, so both the order and the arguments of MouseDown, MouseUp and Action are
 * checked. Pixel checks go through Grab and Rgb, so expected colours can be written as 0xRRGGBB
 * literals. The colour dialog is replaced by a test::ColorDialogAnswer callback, which sees the
 * prompt and the offered colour and decides the outcome. IconPickerControl tests also set and read
 * the public mShowTrailAngle and mTrailAngle fields directly.
 */
#include "controls/ColorPickerControl.h"
#include "controls/IconPickerControl.h"
#include "tests/support/ColorDialogAnswer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace vy;

namespace {

// Renders the widget off screen without showing it, and converts the result to RGB32 so that
// pixel() gives the same layout whatever format the widget painted in.
QImage Grab(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Drops the alpha byte, so a grey frame compares equal to 0x808080u.
QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

// The press at (5,5) lies inside the 34x34 control, but the release at (80,90) lies well outside
// it; a release outside still yields MouseUp with the release point and then Action.
TEST(PickerControl, AReleaseAnywhereAfterAnAcceptedPressIsAClick)
{
    PickerControl p;
    p.resize(34, 34);
    p.show();
    QList<QString> events;
    QObject::connect(&p, &PickerControl::MouseUp, [&](int x, int y) { events << QString("up %1,%2").arg(x).arg(y); });
    QObject::connect(&p, &PickerControl::Action, [&] { events << "action"; });
    QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(80, 90));
    EXPECT_EQ(events, (QList<QString> { "up 80,90", "action" }));
}

TEST(PickerControl, AHostThatTakesThePressGetsNoClick)
{
    PickerControl p;
    p.resize(34, 34);
    p.show();
    QList<QString> events;
    // Setting *takeAway keeps both the real click and SimulateClick from producing MouseUp or
    // Action; SimulateClick reports its press at 0,0.
    QObject::connect(&p, &PickerControl::MouseDown, [&](int x, int y, bool* takeAway) {
        events << QString("down %1,%2").arg(x).arg(y);
        *takeAway = true;
    });
    QObject::connect(&p, &PickerControl::MouseUp, [&](int, int) { events << "up"; });
    QObject::connect(&p, &PickerControl::Action, [&] { events << "action"; });
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(3, 4));
    p.SimulateClick();
    EXPECT_EQ(events, (QList<QString> { "down 3,4", "down 0,0" }));
}

// With no MouseDown handler taking the press, SimulateClick emits Action before MouseUp, the
// reverse of the order a real release gives.
TEST(PickerControl, SimulateClickRaisesActionThenMouseUp)
{
    PickerControl p;
    QList<QString> events;
    QObject::connect(&p, &PickerControl::MouseUp, [&](int x, int y) { events << QString("up %1,%2").arg(x).arg(y); });
    QObject::connect(&p, &PickerControl::Action, [&] { events << "action"; });
    p.SimulateClick();
    EXPECT_EQ(events, (QList<QString> { "action", "up 0,0" }));
}

// Before any SetColor the inside is black. The corners and the top middle pixel are grey while
// (1,1) already holds the colour, so the frame is one pixel wide. Setting a colour does not emit
// Action.
TEST(ColorPickerControl, ShowsItsColourInsideAGreyFrame)
{
    ColorPickerControl c;
    c.resize(34, 34);
    EXPECT_EQ(Rgb(Grab(c), 10, 10), 0x000000u);
    QSignalSpy spy(&c, &ColorPickerControl::Action);
    c.SetColor(QColor(0xBB, 0x11, 0x11));
    const QImage img = Grab(c);
    EXPECT_EQ(Rgb(img, 10, 10), 0xBB1111u);
    for (const QPoint p : { QPoint(0, 0), QPoint(33, 0), QPoint(0, 33), QPoint(33, 33), QPoint(17, 0) })
        EXPECT_EQ(Rgb(img, p.x(), p.y()), 0x808080u) << p.x() << "," << p.y();
    EXPECT_EQ(Rgb(img, 1, 1), 0xBB1111u);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ColorPickerControl, AClickAsksForAColourAndReportsEitherWay)
{
    ColorPickerControl c;
    c.resize(34, 34);
    c.SetColor(Qt::blue);
    QString prompt;
    QColor offered;
    bool confirm = true;
    const test::ColorDialogAnswer answer([&](const QString& text, QColor* color) {
        prompt = text;
        offered = *color;
        *color = QColor(0x11, 0x22, 0x33);
        return confirm;
    });
    QSignalSpy spy(&c, &ColorPickerControl::Action);

    // With the dialog declined, the written colour is discarded and the control keeps blue, but
    // Action still fires; hosts get Action on every click.
    confirm = false;
    c.SimulateClick();
    EXPECT_EQ(prompt, "Choose a color");
    EXPECT_EQ(offered, QColor(Qt::blue));
    EXPECT_EQ(c.GetColor(), QColor(Qt::blue));
    EXPECT_EQ(spy.count(), 1);

    confirm = true;
    c.SimulateClick();
    EXPECT_EQ(c.GetColor(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(spy.count(), 2);
}

TEST(IconPickerControl, DrawsThePictureWithItsMaskPlacedAndSqueezed)
{
    struct Case
    {
        int control;
        int pw;
        int ph;
        QRect drawn;
    };
    // A 64x64 picture in a 130-pixel control is drawn at its own size at (32,32). In a 34-pixel
    // control both the square picture and the 128x48 one are squeezed to 33x33 at (1,1), so the
    // aspect ratio is not kept.
    const Case cases[] = {
        { 130, 64, 64, QRect(32, 32, 64, 64) },
        { 34, 64, 64, QRect(1, 1, 33, 33) },
        { 34, 128, 48, QRect(1, 1, 33, 33) },
    };
    for (const auto& c : cases) {
        // A red picture whose mask hides its left half.
        auto pic = Picture::Create(c.pw, c.ph, Qt::red);
        QImage mask(c.pw, c.ph, QImage::Format_Grayscale8);
        mask.fill(Qt::black);
        for (int y = 0; y < c.ph; ++y)
            for (int x = 0; x < c.pw / 2; ++x)
                mask.setPixel(x, y, qRgb(255, 255, 255));
        pic->SetMask(mask);

        IconPickerControl p;
        p.resize(c.control, c.control);
        p.SetIcon(pic, 0);
        const QImage img = Grab(p);
        const QRect& r = c.drawn;
        // Inside the drawn rectangle: hidden on the left, red on the right.
        EXPECT_EQ(Rgb(img, r.right() - 1, r.center().y()), 0xFF0000u) << c.control << " " << c.pw;
        EXPECT_NE(Rgb(img, r.left() + 1, r.center().y()), 0xFF0000u) << c.control << " " << c.pw;
        // The last column and row of a squeezed picture lie under the frame.
        const int inner = r.left() > 1 ? 0 : 1;
        EXPECT_EQ(Rgb(img, r.right() - inner, r.top()), 0xFF0000u) << c.control << " " << c.pw;
        EXPECT_EQ(Rgb(img, r.right() - inner, r.bottom() - inner), 0xFF0000u) << c.control << " " << c.pw;
        // Only the unscaled case leaves room around the picture; these probes just outside each
        // edge show it was not drawn any larger.
        if (r.left() > 1) {
            EXPECT_NE(Rgb(img, r.right() + 1, r.top()), 0xFF0000u);
            EXPECT_NE(Rgb(img, r.right(), r.top() - 1), 0xFF0000u);
            EXPECT_NE(Rgb(img, r.right(), r.bottom() + 1), 0xFF0000u);
            EXPECT_NE(Rgb(img, r.right() + 2, r.center().y()), 0xFF0000u);
            EXPECT_NE(Rgb(img, r.left() - 1, r.center().y()), 0xFF0000u);
        }
    }
}

TEST(IconPickerControl, WithoutAPictureOnlyTheFrameShows)
{
    QWidget parent;
    IconPickerControl p(&parent);
    p.resize(34, 34);
    p.mShowTrailAngle = true;
    int asked = 0;
    // The trail is asked for even though no picture is set, but no width is requested, so without
    // a picture no trail line is drawn.
    QObject::connect(&p, &IconPickerControl::GetWidth, [&](int*) { ++asked; });
    parent.setEnabled(false);
    const QImage img = Grab(p);
    EXPECT_EQ(Rgb(img, 0, 0), 0x808080u);
    EXPECT_EQ(asked, 0);
    // No veil: the middle is the plain background, the same as beside the frame.
    EXPECT_EQ(Rgb(img, 17, 17), Rgb(img, 2, 2));
}

TEST(IconPickerControl, TrailLineUsesTheHostsWidthAndColour)
{
    auto pic = Picture::Create(16, 16, Qt::white);
    IconPickerControl p;
    p.resize(130, 130);
    // y grows downward on screen, so pi/2 points toward the bottom of the control.
    p.SetIcon(pic, std::numbers::pi / 2); // straight down
    p.mShowTrailAngle = true;
    QList<QString> asked;
    QObject::connect(&p, &IconPickerControl::GetWidth, [&](int* w) {
        asked << "width";
        *w = 6;
    });
    QObject::connect(&p, &IconPickerControl::GetColor, [&](QColor* c) {
        asked << "color";
        *c = QColor(0, 0, 255);
    });
    const QImage img = Grab(p);
    // The host is asked for the width first and then the colour, once each, during a single paint.
    EXPECT_EQ(asked, (QList<QString> { "width", "color" }));
    // Half-opaque blue below the centre, nothing above it.
    const QRgb below = Rgb(img, 65, 110);
    EXPECT_GT(qBlue(below), 200);
    EXPECT_LT(qRed(below), 160);
    // A red value between 60 and 160 below the white picture shows that the blue is blended over
    // the background rather than painted opaque.
    EXPECT_GT(qRed(below), 60);
    const QRgb above = Rgb(img, 65, 20);
    // Equal red and blue above the centre means no blue tint reached that side.
    EXPECT_EQ(qRed(above), qBlue(above));
}

TEST(IconPickerControl, DraggingSetsTheAngleFromTheCentre)
{
    IconPickerControl p;
    p.resize(130, 130);
    p.show();
    p.SetIcon(Picture::Create(8, 8), 1.0);
    EXPECT_DOUBLE_EQ(p.mTrailAngle, 1.0);

    // Hidden trail: a drag changes nothing.
    QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(65, 65));
    QTest::mouseMove(&p, QPoint(100, 65));
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(100, 65));
    EXPECT_DOUBLE_EQ(p.mTrailAngle, 1.0);

    p.mShowTrailAngle = true;
    struct Case
    {
        QPoint to;
        double angle;
    };
    // The measured angles: a pointer to the right of the centre gives pi, to the left 0, above
    // -pi/2 and below pi/2. The 1e-12 tolerance allows only rounding error.
    const Case cases[] = {
        { QPoint(100, 65), std::numbers::pi },
        { QPoint(65, 10), -std::numbers::pi / 2 },
        { QPoint(10, 65), 0.0 },
        { QPoint(65, 120), std::numbers::pi / 2 },
    };
    for (const auto& c : cases) {
        QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(64, 64));
        QTest::mouseMove(&p, c.to);
        QTest::mouseRelease(&p, Qt::LeftButton, {}, c.to);
        EXPECT_NEAR(p.mTrailAngle, c.angle, 1e-12) << c.to.x() << "," << c.to.y();
    }

    // Clearing the icon resets the angle to 0 and ignores the 2.0 passed in.
    p.SetIcon(nullptr, 2.0);
    EXPECT_EQ(p.mTrailAngle, 0.0);
    EXPECT_EQ(p.GetIcon(), nullptr);
}

TEST(IconPickerControl, ADisabledParentVeilsThePicker)
{
    QWidget parent;
    IconPickerControl p(&parent);
    p.resize(34, 34);
    p.SetIcon(Picture::Create(20, 20, Qt::black), 0);
    const QRgb enabled = Rgb(Grab(p), 17, 17);
    parent.setEnabled(false);
    const QRgb veiled = Rgb(Grab(p), 17, 17);
    EXPECT_EQ(enabled, 0x000000u);
    // Disabling the parent raises the black middle's red channel from 0 to about 85.
    EXPECT_NEAR(qRed(veiled), 85, 2);
    // The frame is drawn over the veil.
    EXPECT_EQ(Rgb(Grab(p), 0, 17), 0x808080u);
}
