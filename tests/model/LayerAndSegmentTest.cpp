/*
 * Checks layers, segments, points, labels and icons of the trip model one behaviour at a time,
 * mostly on a TripWorld of fakes whose window, preview and movie the model reads from. Layer names
 * are checked against PlainUniqueName, a plain reference rule, over awkward letters and case
 * folding. The segment reader tests feed text to Layer::HandleOpen and
 * LayerSegment::ClassHandleOpen, then check which segment each element reaches and which defaults
 * fill missing attributes. Other tests draw into QImages and read back pixels, measure label boxes
 * against QFontMetrics, follow back references to owners that are gone, and check whether icons
 * share or copy their pictures.
 */
#include "model/BackgroundSegment.h"
#include "model/Icon.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/PainterOp.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "stock/StockPictures.h"
#include "tests/model/ModelFakes.h"
#include "tests/support/AssertRecorder.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

namespace vy::test {
namespace {

// A new name is the one requested, or that name plus " 2", " 3" and so on, taking the lowest
// number no layer uses, compared without case.
TEST(LayerNames, NewLayersTakeTheFirstFreeNumberIgnoringCase)
{
    const struct
    {
        QStringList existing;
        QString expected;
    } cases[] = {
        { { "Voyent Layer", "Voyent Layer 2" }, "Voyent Layer 3" },
        { { "Voyent Layer", "Voyent Layer 3" }, "Voyent Layer 2" },
        { { "voyent layer" }, "Voyent Layer 2" },
        { { "Voyent Layer 2" }, "Voyent Layer" },
        { {}, "Voyent Layer" },
    };
    for (const auto& c : cases) {
        FakeWindow window;
        auto movie = FakeMovie::Create(&window);
        for (const QString& name : c.existing) {
            // Layers take the movie as a weak_ptr, so the local shared_ptr is what keeps the movie
            // alive through the case.
            auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(movie));
            layer->mName = name; // as typed or read: taken unchanged
            movie->mLayers.push_back(layer);
        }
        // AddLayer picks the name and returns the new layer.
        EXPECT_EQ(movie->AddLayer("Voyent Layer")->mName, c.expected) << c.existing.join(", ").toStdString();
    }
    // The background layer is not in the list, so its name is free.
    FakeWindow window;
    auto movie = FakeMovie::Create(&window);
    EXPECT_EQ(movie->AddLayer("Background Layer")->mName, "Background Layer");
}

// The rule of a new layer's name, tried the plain way: the name, then "name 2",
// "name 3", ... until no layer has it, compared without letter case.
QString PlainUniqueName(const QStringList& taken, const QString& name)
{
    // A candidate is free when no taken name matches it under QString's case-insensitive
    // comparison.
    const auto free = [&taken](const QString& candidate) {
        for (const QString& other : taken)
            if (other.compare(candidate, Qt::CaseInsensitive) == 0)
                return false;
        return true;
    };
    QString candidate = name;
    // Numbering starts at 2, and a free bare name is returned unchanged; an empty list therefore
    // gives the requested name itself.
    for (int n = 2; !free(candidate); ++n)
        candidate = name + QLatin1Char(' ') + QString::number(n);
    return candidate;
}

TEST(LayerNames, AreThoseOfThePlainRuleWhateverTheLettersAndTheirCase)
{
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // Numbers 2 to 300 except 170, in two case mixes, plus the bare name, so the only free name is
    // "Voyent Layer 170".
    QStringList many;
    for (int n = 300; n >= 2; --n)
        if (n != 170)
            many << (n % 2 ? u("VOYENT layer %1") : u("voyent LAYER %1")).arg(n);
    many << u("Voyent Layer");
    // Trailing and doubled spaces make a different name. With "" and " 2" taken, an empty request
    // goes on to " 3".
    const struct
    {
        QStringList existing;
        QString requested;
    } cases[] = {
        { many, u("Voyent Layer") }, // the one gap among hundreds
        { { u("STRASSE") }, u("straße") }, // ß folds to itself, not to "ss"
        { { u("Baſe") }, u("BASE") }, // long s folds to s
        { { u("Kite") }, u("kite") }, // the Kelvin sign folds to k
        { { u("ΟΔΟΣ") }, u("οδος") }, // final and capital sigma fold to σ
        { { u("οδοσ") }, u("ΟΔΟς") },
        { { u("𐐀 trip") }, u("𐐨 TRIP") }, // letters beyond 16 bits fold too
        { { u("𐐀") }, u("𐐀 2") },
        { { QString(QChar(0xD801)) + u("x") }, QString(QChar(0xD801)) + u("X") }, // a lone high surrogate
        { { QString(QChar(0xDC00)) }, QString(QChar(0xDC28)) }, // a lone low one folds as itself
        { { u("Ǆ"), u("ǅ 2") }, u("ǆ") }, // upper, title and lower case of one letter
        { { u("İstanbul") }, u("istanbul") },
        { { u("Voyent Layer "), u("voyent  layer") }, u("Voyent Layer") },
        { { u(""), u(" 2") }, u("") },
    };
    for (const auto& c : cases) {
        FakeWindow window;
        auto movie = FakeMovie::Create(&window);
        for (const QString& name : c.existing) {
            auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(movie));
            layer->mName = name;
            movie->mLayers.push_back(layer);
        }
        // The model's answer must equal the reference rule's for each case, whatever folding the
        // case tries.
        EXPECT_EQ(movie->AddLayer(c.requested)->mName, PlainUniqueName(c.existing, c.requested))
            << c.requested.toStdString();
    }
}

TEST(SegmentReader, ChoosesTheSegmentByTypeIgnoringCase)
{
    TripWorld world;
    auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(world.mMovie));
    AssertRecorder asserts;
    // Two map-key elements differing only in case, a background, a segment with no type and a trip
    // typed "Voyent".
    layer->HandleOpen(
        "<Layer name=\"L\" selected=\"True\">\n"
        "<LayerSegment type=\"MAPKEY\">\n<Settings enabled=\"True\"/>\n</LayerSegment>\n"
        "<LayerSegment type=\"mapkey\">\n<Settings enabled=\"False\"/>\n<Point x=\"7\" y=\"8\">\n</Point>\n"
        "</LayerSegment>\n"
        "<LayerSegment type=\"background\">\n<Settings startFrame=\"-4\" fileID=\"1\"/>\n</LayerSegment>\n"
        "<LayerSegment>\n</LayerSegment>\n"
        "<LayerSegment type=\"Voyent\">\n</LayerSegment>\n"
        "</Layer>\n");
    // The empty type is reported; the trip after it is still read.
    ASSERT_EQ(asserts.Messages().size(), 1);
    EXPECT_TRUE(asserts.Messages()[0].endsWith("Unknown trip segment type"));
    EXPECT_EQ(layer->mName, "L");
    EXPECT_TRUE(layer->mSelected);
    EXPECT_TRUE(layer->Enabled()); // no Settings of its own: the map key's "enabled" is not the layer's
    // Map-key and background elements go to the movie's own segments, not to the layer's list, so
    // only the trip lands there.
    ASSERT_EQ(layer->mSegmentList.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<TripSegment>(layer->mSegmentList[0]), nullptr);
    // Both map-key elements went into the one map key; the later one wins.
    EXPECT_FALSE(world.mMovie->mMapKey->mEnabled);
    EXPECT_EQ(world.mMovie->mMapKey->mPosition->x, 7);
    EXPECT_EQ(world.mMovie->mBackSegment->mStartFrame, -4);
}

TEST(SegmentReader, MissingAttributesTakeTheFileDefaults)
{
    TripWorld world;
    // A folder is set so the trip reads an icon at all; its pictures aren't found there.
    world.mWindow.mFolder = "/nonexistent/Project.vyop";
    auto trip = std::dynamic_pointer_cast<TripSegment>(LayerSegment::ClassHandleOpen(world.mLayer,
        "<LayerSegment type=\"voyent\">\n<Icon fileID=\"1\"/>\n"
        "</LayerSegment>"));
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->mStartFrame, 0);
    EXPECT_EQ(trip->mColor, QColor(Qt::black));
    EXPECT_EQ(trip->mEffectDurationChoice, 0);
    EXPECT_EQ(trip->mEffectSpeed, 300);
    EXPECT_EQ(trip->mEffectTime, 3);
    EXPECT_EQ(trip->mFadeLength, -1);
    EXPECT_EQ(trip->mLegWidth, 10);
    EXPECT_EQ(trip->mOpacity, 100); // a new trip has 50
    EXPECT_TRUE(trip->mPoints.empty());
    ASSERT_NE(trip->mIcon, nullptr);
    EXPECT_EQ(trip->mIcon->GetImage(), nullptr); // its files are missing

    // Outside a package (no project folder) a trip has no vehicle.
    world.mWindow.mFolder.clear();
    // Reading the same Icon element with no folder gives the trip no icon at all.
    trip->HandleOpen("<Icon fileID=\"1\"/>");
    EXPECT_EQ(trip->mIcon, nullptr);

    auto point = Point::Create(world.mTrip);
    // A label read without attributes differs from a new one: black, with no shown point and both
    // offsets 0 instead of 25.
    point->HandleOpen("<Point x=\"3\" y=\"4\">\n<Label size=\"30\"></Label>\n</Point>");
    const VYLabel& label = *point->mLabel;
    EXPECT_EQ(label.mFont, "System");
    EXPECT_EQ(label.mFontColor, QColor(Qt::black));
    EXPECT_FALSE(label.mBold || label.mItalic || label.mUnderline || label.mShowPoint);
    EXPECT_EQ(label.GetFontSize(false), 30);
    EXPECT_EQ(label.mOffsetX, 0);
    EXPECT_EQ(label.mOffsetY, 0);
}

TEST(SegmentReader, FindsTheSegmentsOwnSettingsWhereverItStandsAmongItsChildren)
{
    TripWorld world;
    const QString point = "<Point x=\"1\" y=\"2\">\n<Label size=\"18\">A</Label>\n</Point>\n";
    const QString settings = "<Settings startFrame=\"9\" color=\"#11BB11\" opacity=\"40\"/>\n";
    // Before the points, between them, after them and after the icon.
    for (const QString& body : { settings + point + point, point + settings + point, point + point + settings,
             point + "<Icon fileID=\"1\"/>\n" + settings }) {
        auto trip = std::dynamic_pointer_cast<TripSegment>(
            LayerSegment::ClassHandleOpen(world.mLayer, "<LayerSegment type=\"voyent\">\n" + body + "</LayerSegment>"));
        ASSERT_NE(trip, nullptr);
        EXPECT_EQ(trip->mStartFrame, 9) << qPrintable(body);
        EXPECT_EQ(trip->mColor, QColor(0x11, 0xBB, 0x11)) << qPrintable(body);
        EXPECT_EQ(trip->mOpacity, 40) << qPrintable(body);
        // Each Point element becomes one point, wherever the Settings element stands.
        EXPECT_EQ(trip->mPoints.size(), body.count("<Point")) << qPrintable(body);
    }
    // A Settings tag inside a point is the point's business, not the trip's.
    auto trip = std::dynamic_pointer_cast<TripSegment>(LayerSegment::ClassHandleOpen(world.mLayer,
        "<LayerSegment type=\"voyent\">\n<Point x=\"1\" y=\"2\">\n" + settings + "</Point>\n</LayerSegment>"));
    ASSERT_NE(trip, nullptr);
    // Both keep the values a trip read from a file takes by default.
    EXPECT_EQ(trip->mStartFrame, 0);
    EXPECT_EQ(trip->mOpacity, 100);

    // The map key and the backdrop likewise.
    LayerSegment::ClassHandleOpen(
        world.mLayer, "<LayerSegment type=\"mapkey\">\n" + point + "<Settings enabled=\"True\"/>\n</LayerSegment>");
    EXPECT_TRUE(world.mMovie->mMapKey->mEnabled);
    LayerSegment::ClassHandleOpen(world.mLayer,
        "<LayerSegment type=\"background\">\n" + point + "<Settings startFrame=\"-3\"/>\n</LayerSegment>");
    EXPECT_EQ(world.mMovie->mBackSegment->mStartFrame, -3);
}

TEST(TripSegment, NewTripHasTheNewTripDefaultsAndJoinsItsLayer)
{
    TripWorld world;
    auto trip = TripSegment::Create(world.mLayer);
    auto next = TripSegment::Create(world.mLayer);
    // Creating a trip appends it to its layer's segment list.
    EXPECT_EQ(world.mLayer->mSegmentList.back(), next);
    EXPECT_NE(trip->mColor, next->mColor); // each takes the next palette colour
    EXPECT_EQ(trip->mFadeLength, -1);
    EXPECT_EQ(trip->mLegWidth, 10);
    EXPECT_EQ(trip->mOpacity, 50);
    EXPECT_EQ(trip->mEffectDurationChoice, 0);
    EXPECT_EQ(trip->mEffectSpeed, 300);
    EXPECT_EQ(trip->mEffectTime, 3);
    EXPECT_TRUE(trip->mPoints.empty());
    EXPECT_TRUE(trip->mSelected);
    EXPECT_EQ(trip->mStartFrame, 0);
    ASSERT_NE(trip->mIcon, nullptr);
    // The default jet's trail angle, kDefaultJetTrailAngle, compared exactly.
    EXPECT_EQ(trip->mIcon->mTrailAngle, 1.5707963267948992);
    ASSERT_NE(trip->mIcon->GetImage(), nullptr);
    EXPECT_EQ(trip->mIcon->GetImage()->Width(), 64);
    EXPECT_EQ(trip->mIcon->GetImage()->Height(), 64);
    // The jet's mask came along: its corners are hidden, its middle shows.
    const QImage& mask = trip->mIcon->GetImage()->MaskOrNull();
    ASSERT_FALSE(mask.isNull());
    // In the mask, light values hide a pixel and dark values show it.
    EXPECT_GT(qGray(mask.pixel(0, 0)), 200);
    EXPECT_LT(qGray(mask.pixel(32, 32)), 50);
    // Each trip holds its own copy, so editing one icon leaves the next trip's alone.
    EXPECT_NE(trip->mIcon->GetImage(), next->mIcon->GetImage());
}

// CreatePoints replaces the five existing points with count points spread evenly at mid-height, in
// frame pixels whatever the view size. At 720 x 480 with two points, x is 720 / 3 = 240 and 480,
// and y is 240. At 721 x 481, truncation still gives 240 and 240, and a count of 0 leaves no
// points.
TEST(TripSegment, CreatePointsSpreadsPointsInFramePixels)
{
    const struct
    {
        int frameWidth, frameHeight, viewWidth, viewHeight, count;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        { 720, 480, 720, 480, 2, { { 240, 240 }, { 480, 240 } } },
        { 800, 600, 800, 600, 3, { { 200, 300 }, { 400, 300 }, { 600, 300 } } },
        // A preview shown at half size still puts the points in frame pixels.
        { 720, 480, 360, 240, 2, { { 240, 240 }, { 480, 240 } } },
        { 1920, 1080, 640, 360, 2, { { 640, 540 }, { 1280, 540 } } },
        { 721, 481, 400, 300, 2, { { 240, 240 }, { 480, 240 } } },
        { 720, 480, 720, 480, 0, {} },
    };
    for (const auto& c : cases) {
        TripWorld world;
        FakePreview& view = world.mWindow.mPreview;
        view.mTargetWidth = c.frameWidth;
        view.mTargetHeight = c.frameHeight;
        view.mViewWidth = c.viewWidth;
        view.mViewHeight = c.viewHeight;
        world.mTrip->mPoints = { Point::Create(world.mTrip, 1, 1), Point::Create(world.mTrip, 2, 2),
            Point::Create(world.mTrip, 3, 3), Point::Create(world.mTrip, 4, 4), Point::Create(world.mTrip, 5, 5) };
        world.mTrip->CreatePoints(c.count, &view);
        std::vector<std::pair<int, int>> got;
        for (const auto& p : world.mTrip->mPoints)
            got.emplace_back(p->x, p->y);
        EXPECT_EQ(got, c.expected) << c.frameWidth << "x" << c.frameHeight << " count " << c.count;
    }
}

TEST(Point, HitTestsAndDrawsAtTheWrappedPosition)
{
    TripWorld world;
    FakePreview& view = world.mWindow.mPreview;
    auto point = Point::Create(world.mTrip, 100, 100);
    // A point is hit within 10 pixels on each axis, edges included: (110, 90) hits, while 111 or
    // 89 misses.
    EXPECT_TRUE(point->Contains(110, 90, -1, -1));
    EXPECT_FALSE(point->Contains(111, 100, -1, -1));
    EXPECT_FALSE(point->Contains(100, 89, -1, -1));

    auto left = Point::Create(world.mTrip, -5, 50);
    auto far = Point::Create(world.mTrip, 1440, 50);
    // The third argument is the width to wrap in, with -1 for no wrap: in 720, the point at -5 is
    // hit at 715 and the one at 1440 is hit at 0.
    EXPECT_TRUE(left->Contains(715, 50, 720, -1));
    EXPECT_FALSE(left->Contains(715, 50, -1, -1));
    EXPECT_TRUE(far->Contains(0, 50, 720, -1));
    EXPECT_EQ(left->GetWrappedViewX(), -5);
    // GetWrappedViewX wraps only once the preview says its backdrop wraps horizontally.
    view.mBackdropWrapsX = true;
    EXPECT_EQ(left->GetWrappedViewX(), 715);
    EXPECT_EQ(far->GetWrappedViewX(), 0);
    EXPECT_EQ(far->GetWrappedViewY(), 50);
}

TEST(Point, ConstrainAppliesTheMaximumFirst)
{
    TripWorld world;
    auto p = Point::Create(world.mTrip, 800, 500);
    // A maximum of -1 leaves that axis alone. The maximum applies before the minimum of 0, so a
    // negative maximum such as -7 still ends at 0.
    p->Constrain(-1, 480);
    EXPECT_EQ(p->x, 800);
    EXPECT_EQ(p->y, 480);
    p->Constrain(720, -1);
    EXPECT_EQ(p->x, 720);
    p->x = -3;
    p->Constrain(720, -1);
    EXPECT_EQ(p->x, 0);
    p->x = 50;
    p->Constrain(-7, -1);
    EXPECT_EQ(p->x, 0);
}

TEST(Point, HandleIsARingWithAWhiteCentreAndAShadow)
{
    TripWorld world;
    auto point = Point::Create(world.mTrip, 30, 30);
    point->mLabel->mOffsetY = 200; // keep the label off the picture
    // Drawn once as an ordinary point and once as the preview's current point; only the ring's
    // colour changes.
    for (bool current : { false, true }) {
        world.mWindow.mPreview.mCurrent = current ? point : nullptr;
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(QColor(0x404040));
        {
            QPainter g(&image);
            point->HandleOp(image.size(), 3, false, false)->Paint(g);
        }
        const QColor ring = current ? QColor(0x4F80FF) : QColor(Qt::white);
        EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(31, 31), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(22, 30), ring); // left of the ring's box at (22, 22)
        EXPECT_EQ(image.pixelColor(30, 22), ring);
        EXPECT_EQ(image.pixelColor(38, 31), QColor(Qt::black)); // the shadow's right edge, one lower and right
        EXPECT_EQ(image.pixelColor(26, 30), QColor(0x404040)); // inside the ring
    }
}

TEST(VYLabel, CurrentEmptyLabelShowsItsPlaceholderBox)
{
    TripWorld world;
    auto point = Point::Create(world.mTrip, 20, 20);
    world.mWindow.mPreview.mCurrent = point;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(0x404040));
    {
        QPainter g(&image);
        // For the current point, the empty label draws its placeholder box: blue at the box's
        // top-left corner and black one pixel past its far corner.
        point->mLabel->DrawOp(image.size(), true, false)->Paint(g);
    }
    const QRect box = point->mLabel->MeasureBox(false);
    EXPECT_EQ(image.pixelColor(box.left(), box.top()), QColor(0x4F80FF));
    EXPECT_EQ(image.pixelColor(box.left() + box.width(), box.top() + box.height()), QColor(Qt::black));

    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(QColor(0x404040));
    const QImage untouched = frame;
    {
        QPainter g(&frame);
        // A frame of the movie: nothing for an empty label.
        if (const std::shared_ptr<PainterOp> op = point->mLabel->DrawOp(frame.size(), false, false))
            op->Paint(g);
    }
    EXPECT_EQ(frame, untouched);
}

TEST(VYLabel, NewLabelIsYellowSystem18WithShowPoint)
{
    TripWorld world;
    auto point = Point::Create(world.mTrip);
    // The white passed in isn't the label's colour: a new label is yellow.
    VYLabel label(point, QColor(0xFFFFFF), 10, 20);
    EXPECT_EQ(label.mFontColor, QColor(0xFFFF00));
    EXPECT_EQ(label.mFont, "System");
    EXPECT_EQ(label.GetFontSize(false), 18);
    EXPECT_TRUE(label.mShowPoint);
    EXPECT_TRUE(label.mText.isEmpty());
    EXPECT_EQ(label.mOffsetX, 10);
    EXPECT_EQ(label.mOffsetY, 20);
}

TEST(VYLabel, BoxFollowsTheTextAndScalesWithThePreview)
{
    TripWorld world;
    FakePreview& view = world.mWindow.mPreview;
    auto point = Point::Create(world.mTrip, 100, 100);
    VYLabel& label = *point->mLabel;
    label.mOffsetX = 10;
    label.mOffsetY = 20;
    label.mText = "short\rmuch longer line";

    const QRect frame = label.MeasureBox(false);
    EXPECT_EQ(frame.left(), 108); // text origin 110, 2 to the left
    const QFont font = label.MakeFont(label.GetFontSize(false));
    // The width is the widest line plus 2 on each side; the height is the first line's height plus
    // one line spacing for each further line, plus 4.
    EXPECT_EQ(frame.width(), int(QFontMetricsF(font).horizontalAdvance("much longer line")) + 4);
    const QFontMetrics fm(font);
    EXPECT_EQ(frame.height(), fm.height() + fm.lineSpacing() + 4);
    // The text origin is at y = 100 + 20; the box starts at that origin minus the ascent minus 2.
    EXPECT_EQ(frame.top(), 120 - fm.ascent() - 2);

    // At half the view width the font size halves from 18 to 9, and the origin x of 110 maps to
    // 55, minus 2 for the box.
    view.mViewWidth = 360; // half the frame width
    EXPECT_EQ(label.GetFontSize(true), 9);
    EXPECT_EQ(label.GetBoxLeft(), 55 - 2);

    // Edges are inside; a box starting left of a wrapping frame wraps.
    EXPECT_TRUE(label.Contains(frame.left() + frame.width(), frame.top() + frame.height(), -1, -1));
    EXPECT_FALSE(label.Contains(frame.left() + frame.width() + 1, frame.top(), -1, -1));
    point->x = -38; // box left = -38 + 10 - 2 = -30
    // With a wrap of 720, the box starting at -30 also covers from 690 on, so 691 hits.
    EXPECT_TRUE(label.Contains(691, frame.top() + 1, 720, -1));
}

TEST(VYLabel, EmptyLabelIsHitOnlyForTheCurrentPoint)
{
    TripWorld world;
    auto point = Point::Create(world.mTrip, 100, 100);
    const QRect box = point->mLabel->MeasureBox(false); // measured on "Add Label"
    const int x = box.left() + box.width() / 2;
    const int y = box.top() + box.height() / 2;
    // Not hit while the point isn't current, since an empty label draws nothing then.
    EXPECT_FALSE(point->mLabel->Contains(x, y, -1, -1));
    world.mWindow.mPreview.mCurrent = point;
    EXPECT_TRUE(point->mLabel->Contains(x, y, -1, -1));
    EXPECT_TRUE(point->IsCurrentPoint());
}

TEST(VYLabel, MoveShiftsOffsetsAndCopyStyleKeepsTextAndPlace)
{
    TripWorld world;
    auto a = Point::Create(world.mTrip);
    auto b = Point::Create(world.mTrip);
    // Recorded so the test can check that Move asks the preview to update.
    const int updates = world.mWindow.mPreview.mUpdates;
    // Offsets start at 0 and 25, so a move of (3, -2) gives 3 and 23.
    a->mLabel->Move(3, -2, false);
    EXPECT_EQ(a->mLabel->mOffsetX, 3);
    EXPECT_EQ(a->mLabel->mOffsetY, 23);
    EXPECT_GT(world.mWindow.mPreview.mUpdates, updates);

    b->mLabel->mText = "B";
    b->mLabel->mShowPoint = false;
    a->mLabel->mBold = true;
    a->mLabel->mFont = "Serif";
    a->mLabel->SetFontSize(31);
    a->mLabel->mFontColor = QColor(0x102030);
    // Copies bold, font, size and colour, and keeps b's own text, shown point and offsets.
    b->mLabel->CopyStyle(*a->mLabel);
    EXPECT_TRUE(b->mLabel->mBold);
    EXPECT_EQ(b->mLabel->mFont, "Serif");
    EXPECT_EQ(b->mLabel->GetFontSize(false), 31);
    EXPECT_EQ(b->mLabel->mFontColor, QColor(0x102030));
    EXPECT_EQ(b->mLabel->mText, "B");
    EXPECT_FALSE(b->mLabel->mShowPoint);
    EXPECT_EQ(b->mLabel->mOffsetY, 25);
}

// Stands in for the label editor, recording the label it is bound to and how often it is bound.
class RecordingEditor : public LabelEditorHost
{
public:
    std::shared_ptr<VYLabel> mLabel;
    int mAssociations = 0;
    void AssociateWithLabel(const std::shared_ptr<VYLabel>& label) override
    {
        mLabel = label;
        ++mAssociations;
    }
};

TEST(VYLabel, OneEditorIsReusedUntilItCloses)
{
    TripWorld world;
    auto a = Point::Create(world.mTrip);
    auto b = Point::Create(world.mTrip);
    std::vector<std::unique_ptr<RecordingEditor>> made;
    VYLabel::SetLabelEditorFactory([&made](const std::shared_ptr<VYLabel>& label) {
        made.push_back(std::make_unique<RecordingEditor>());
        made.back()->AssociateWithLabel(label);
        return made.back().get();
    });
    a->mLabel->Edit();
    // A second Edit while the editor is open rebinds the same editor to b instead of making
    // another.
    b->mLabel->Edit();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->mLabel, b->mLabel);
    VYLabel::LabelEditorClosed();
    // Once the editor has closed, the next Edit makes a new one.
    a->mLabel->Edit();
    EXPECT_EQ(made.size(), 2u);
    VYLabel::LabelEditorClosed();
    // Clears the factory, because this one captures made, which goes out of scope when the test
    // ends.
    VYLabel::SetLabelEditorFactory({});
}

TEST(BackReferences, GoneOwnersAreReportedAndDoNothing)
{
    AssertRecorder asserts;
    std::shared_ptr<VYLabel> orphanLabel;
    std::shared_ptr<Point> orphanPoint;
    {
        TripWorld world;
        auto point = Point::Create(world.mTrip, 5, 5);
        orphanLabel = point->mLabel;
        orphanPoint = Point::Create(world.mTrip, 9, 9);
    }
    // The label's point is gone.
    orphanLabel->Move(1, 1, false);
    EXPECT_FALSE(orphanLabel->Contains(0, 0, -1, -1));
    // Move still shifts the offset from 0 to 1 without its point, and it reports the missing
    // point.
    EXPECT_EQ(orphanLabel->mOffsetX, 1);
    ASSERT_FALSE(asserts.Messages().isEmpty());
    asserts.Clear();

    // The point's trip is gone.
    EXPECT_EQ(orphanPoint->GetMovieControl(), nullptr);
    // With no trip, the position comes back unwrapped.
    EXPECT_EQ(orphanPoint->GetWrappedViewX(), 9);
    EXPECT_FALSE(orphanPoint->IsCurrentPoint());
    EXPECT_FALSE(asserts.Messages().isEmpty());
    asserts.Clear();

    // A segment whose window is gone.
    FakeWindow window;
    auto movie = FakeMovie::Create(&window);
    auto layer = movie->AddLayer("L");
    auto trip = TripSegment::Create(layer);
    trip->mPoints = { Point::Create(trip, 0, 0), Point::Create(trip, 300, 0) };
    // The trip can no longer reach a window, so the count comes out as 1 instead of one worked
    // from points 300 apart, and an assertion is raised.
    movie->mWindow = nullptr;
    EXPECT_EQ(trip->GetMovieControl(), nullptr);
    EXPECT_EQ(trip->CalculateNumFrames(), 1);
    EXPECT_FALSE(asserts.Messages().isEmpty());
}

TEST(Icon, ConstructorsCopyOrShareAsTheyShould)
{
    PicturePtr image = Picture::Create(100, 50, Qt::red);
    PicturePtr mask = Picture::Create(100, 50, Qt::white);
    // The image-and-mask constructor copies the picture, so filling the source blue afterwards
    // leaves the icon's copy red.
    Icon copy(image, mask, 0.5);
    ASSERT_NE(copy.GetImage(), nullptr);
    EXPECT_NE(copy.GetImage(), image);
    EXPECT_EQ(copy.GetImage()->Width(), 100);
    image->Image().fill(Qt::blue);
    EXPECT_EQ(copy.GetImage()->Image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(copy.GetMask()->Image().pixelColor(3, 3), QColor(Qt::white));

    // Given a mask without an image, the icon keeps neither.
    Icon maskOnly(nullptr, mask, 0.5);
    EXPECT_EQ(maskOnly.GetImage(), nullptr);
    EXPECT_EQ(maskOnly.GetMask(), nullptr);

    // The one-picture constructor shares the picture it is given.
    Icon shared(image, 1.0);
    EXPECT_EQ(shared.GetImage(), image);

    Icon waiting(nullptr, nullptr, 0.0);
    waiting.SetMask(mask);
    EXPECT_EQ(waiting.GetMask(), mask);
    waiting.SetImage(nullptr);
    waiting.SetMask(nullptr);
    EXPECT_EQ(waiting.GetImage(), nullptr);
    // After both are cleared, setting a new image comes with a mask that is white at (10, 10).
    waiting.SetImage(Picture::Create(100, 50, Qt::green));
    EXPECT_EQ(waiting.GetMask()->Image().pixelColor(10, 10), QColor(Qt::white));

    Icon big(Picture::Create(128, 128, Qt::green), Picture::Create(128, 128, Qt::black), 0.75);
    // Clone scales the image and mask to the given size, keeps the trail angle and leaves the
    // source at 128.
    const auto small = big.Clone(64, 64);
    EXPECT_EQ(small->GetImage()->Width(), 64);
    EXPECT_EQ(small->GetMask()->Height(), 64);
    EXPECT_EQ(small->mTrailAngle, 0.75);
    EXPECT_EQ(big.GetImage()->Width(), 128);
}

TEST(Icon, TheDefaultJetIsTheStockJetScaledToItsSizeAndEachTripsOwn)
{
    // Compares pixels and trail angle, not picture identity.
    const auto same = [](const Icon& icon, const Icon& plain) {
        return icon.GetImage() && icon.GetImage()->Image() == plain.GetImage()->Image()
            && icon.GetMask()->Image() == plain.GetMask()->Image() && icon.mTrailAngle == plain.mTrailAngle;
    };
    // Built the plain way, from the stock pictures, before and after the jets.
    const auto plainBefore = Icon(JetRedWhite(), JetMask(), TripSegment::kDefaultJetTrailAngle).Clone(64, 64);
    const auto first = Icon::CreateDefaultJet();
    const auto second = Icon::CreateDefaultJet();
    const auto plain = Icon(JetRedWhite(), JetMask(), TripSegment::kDefaultJetTrailAngle).Clone(64, 64);
    // Building the plain jet before and after the default jets gives equal pixels, so making the
    // jets left the stock pictures unchanged.
    ASSERT_EQ(plain->GetImage()->Image(), plainBefore->GetImage()->Image());
    EXPECT_EQ(plain->GetImage()->Image().size(), QSize(64, 64));
    EXPECT_TRUE(same(*first, *plain));
    EXPECT_TRUE(same(*second, *plain));
    // Each default jet holds its own picture.
    EXPECT_NE(first->GetImage(), second->GetImage());

    // What one trip draws into its icon is its own.
    {
        QPainter g(&first->GetImage()->Image());
        g.fillRect(0, 0, 20, 20, Qt::green);
    }
    first->GetImage()->Mask().scanLine(30)[30] = 200;
    second->SetMask(Picture::Create(64, 64, Qt::white));
    EXPECT_EQ(first->GetImage()->Image().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(second->GetMask()->Image().pixelColor(30, 30), QColor(Qt::white));
    // Fresh default jets still match the plain jet after the earlier ones were drawn on or given
    // new pictures.
    EXPECT_TRUE(same(*Icon::CreateDefaultJet(), *plain));
    const auto third = Icon::CreateDefaultJet();
    third->SetImage(Picture::Create(64, 64, Qt::blue));
    EXPECT_TRUE(same(*Icon::CreateDefaultJet(), *plain));
    EXPECT_FALSE(same(*first, *plain));
}

} // namespace
} // namespace vy::test
