/*
 * Checks that each model element writes an exact, known text, and that reading that text into a
 * fresh world and saving again gives the same text. Each ElementCase pairs a build function, which
 * makes and saves an element in one PackageWorld, with a reopen function, which reads the saved
 * text into a second world and saves it again. The case also holds the expected lines. The test
 * compares the first save against those lines, then the second save against the first, and fails
 * if the model raised any assertion along the way.
 */
#include "model/BackgroundSegment.h"
#include "model/Icon.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "tests/model/ModelFakes.h"
#include "tests/model/TextWriter.h"
#include "tests/support/AssertRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace vy::test {
namespace {

// A trip world whose window saves into a fresh package.
struct PackageWorld : TripWorld
{
    // Declared before mPackage because members are initialized in declaration order, so the
    // directory exists when mPackage is built from its path.
    QTemporaryDir mDir;
    QString mPackage = mDir.filePath(QStringLiteral("Trip.vyop"));
    // Each world begins a save into its own package before any case builds or saves an element in
    // it.
    PackageWorld() { mWindow.BeginSave(mPackage); }
};

// Makes a picture whose pixels follow a fixed pattern: red grows 30 per column, green 50 per row
// and blue 20 per step of x + y, each mod 256. For example, the pixel at (2, 1) is (60, 50, 60),
// and the same size always gives the same pixels.
PicturePtr Striped(int width, int height)
{
    PicturePtr picture = Picture::Create(width, height, Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->Image().setPixel(x, y, qRgb(x * 30 % 256, y * 50 % 256, (x + y) * 20 % 256));
    return picture;
}

// Moves most label fields away from a new label's values, with text holding <, >, &, quotes, a tab
// and a \r line break, so kStyledLabel can check each escape.
void StyleLabel(VYLabel& label)
{
    label.mText = QStringLiteral("Caf\u00e9 <1> & \"2\"\rNext\tline");
    label.mFont = QStringLiteral("Futura & \"Co\"");
    label.mBold = true;
    label.mUnderline = true;
    label.mFontColor = QColor(0x123456);
    label.SetFontSize(24);
    label.mOffsetX = -5;
    label.mOffsetY = 40;
    label.mShowPoint = false;
}

// What a new label writes: yellow System 18, offsetY 25, showPoint True, and an empty body because
// it has no text.
const QString kDefaultLabel = QStringLiteral(
    "<Label bold=\"False\" color=\"#FFFF00\" font=\"System\" italic=\"False\" offsetX=\"0\" offsetY=\"25\" "
    "showPoint=\"True\" size=\"18\" underline=\"False\"></Label>");
// The StyleLabel label as written: &, <, > and quotes become entities in both the attribute and
// the text, the tab becomes &#9; and the \r stays as it is.
const QString kStyledLabel = QStringLiteral(
    "<Label bold=\"True\" color=\"#123456\" font=\"Futura &amp; &quot;Co&quot;\" italic=\"False\" offsetX=\"-5\" "
    "offsetY=\"40\" showPoint=\"False\" size=\"24\" underline=\"True\">Caf\u00e9 &lt;1&gt; &amp; &quot;2&quot;\rNext"
    "&#9;line</Label>");

// Builds a trip whose settings mostly differ from a new trip's, so TripLines checks each
// attribute; the second point gets the styled label and the first keeps the default one.
std::shared_ptr<TripSegment> BuildTrip(PackageWorld& w, bool withIcon)
{
    auto trip = TripSegment::Create(w.mLayer);
    trip->mStartFrame = -12;
    trip->mColor = QColor(0x11BB11);
    trip->mEffectDurationChoice = 1;
    trip->mEffectSpeed = 120;
    trip->mEffectTime = 9;
    trip->mFadeLength = 40;
    trip->mLegWidth = 6;
    trip->mOpacity = 75;
    trip->mPoints = { Point::Create(trip, 240, 240), Point::Create(trip, -20, 300) };
    StyleLabel(*trip->mPoints[1]->mLabel);
    // With withIcon false the trip has no icon, and TripLines then leaves out the Icon element.
    trip->mIcon
        = withIcon ? std::make_shared<Icon>(Striped(8, 4), Striped(8, 4), TripSegment::kDefaultJetTrailAngle) : nullptr;
    return trip;
}

// Expected lines for BuildTrip's trip: Settings first, then the points in order, then the icon if
// there is one.
QStringList TripLines(bool withIcon)
{
    QStringList lines { QStringLiteral("<LayerSegment type=\"voyent\">"),
        QStringLiteral("<Settings startFrame=\"-12\" color=\"#11BB11\" durationChoice=\"1\" "
                       "speed=\"120\" time=\"9\" fadeLength=\"40\" legWidth=\"6\" opacity=\"75\"/>"),
        QStringLiteral("<Point x=\"240\" y=\"240\">"), kDefaultLabel, QStringLiteral("</Point>"),
        QStringLiteral("<Point x=\"-20\" y=\"300\">"), kStyledLabel, QStringLiteral("</Point>") };
    // The icon's picture is written as file ID 1, and its trail angle as the default jet's angle
    // in full double precision.
    if (withIcon)
        lines << QStringLiteral("<Icon fileID=\"1\" trailAngle=\"1.5707963267948992\"/>");
    lines << QStringLiteral("</LayerSegment>");
    return lines;
}

// Writes the model built in one world; reads that text into a fresh world
// and writes again.
struct ElementCase
{
    // Shown by gtest in place of the raw bytes and used as the instantiated test's suffix.
    const char* name;
    std::function<QString(PackageWorld&)> build;
    std::function<QString(PackageWorld&, const QString&)> reopen;
    // The expected first save, one entry per line without its newline; the test joins them with
    // '\n' and adds a final one.
    QStringList lines;
};

// Listed and reported by name rather than as raw bytes.
void PrintTo(const ElementCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs one save against a TextWriter and returns the text it collected, so an element's whole
// output compares as one string.
QString Saved(const std::function<void(UberWriteable&)>& save)
{
    TextWriter writer;
    save(writer);
    return writer.mText;
}

QString SavePoint(const std::shared_ptr<Point>& point)
{
    return Saved([&](UberWriteable& w) { point->HandleSave(w); });
}

QString SaveSegment(const std::shared_ptr<LayerSegment>& segment)
{
    // Segment and layer saves report success, so a false return fails the case as well as a text
    // mismatch.
    return Saved([&](UberWriteable& w) { EXPECT_TRUE(segment->HandleSave(w)); });
}

QString SaveLayer(const std::shared_ptr<Layer>& layer)
{
    return Saved([&](UberWriteable& w) { EXPECT_TRUE(layer->HandleSave(w)); });
}

// Reads through the segment factory, which picks the segment class from the type attribute. A null
// result gives an empty string, so the comparison fails instead of dereferencing null.
QString ReopenSegment(PackageWorld& w, const QString& text)
{
    const std::shared_ptr<LayerSegment> segment = LayerSegment::ClassHandleOpen(w.mLayer, text);
    return segment ? SaveSegment(segment) : QString();
}

QString ReopenLayer(PackageWorld& w, const QString& text)
{
    // A fresh layer in the second world's movie, so nothing from the first world's layer can leak
    // into the reread.
    auto layer = std::make_shared<Layer>(w.mMovie);
    layer->HandleOpen(text);
    return SaveLayer(layer);
}

const ElementCase kCases[] = {
    { "PointWithNewLabel", [](PackageWorld& w) { return SavePoint(Point::Create(w.mTrip, 240, 240)); },
        [](PackageWorld& w, const QString& text) {
            // Created without a position, so x and y can come only from the text that is read.
            auto point = Point::Create(w.mTrip);
            point->HandleOpen(text);
            return SavePoint(point);
        },
        { QStringLiteral("<Point x=\"240\" y=\"240\">"), kDefaultLabel, QStringLiteral("</Point>") } },
    { "PointWithStyledTwoLineLabel",
        [](PackageWorld& w) {
            auto point = Point::Create(w.mTrip, -20, 300);
            StyleLabel(*point->mLabel);
            return SavePoint(point);
        },
        [](PackageWorld& w, const QString& text) {
            auto point = Point::Create(w.mTrip);
            point->HandleOpen(text);
            return SavePoint(point);
        },
        { QStringLiteral("<Point x=\"-20\" y=\"300\">"), kStyledLabel, QStringLiteral("</Point>") } },
    { "TripWithIcon", [](PackageWorld& w) { return SaveSegment(BuildTrip(w, true)); }, ReopenSegment, TripLines(true) },
    { "TripWithoutIcon", [](PackageWorld& w) { return SaveSegment(BuildTrip(w, false)); }, ReopenSegment,
        TripLines(false) },
    { "LayerWithHostileName",
        [](PackageWorld& w) {
            auto layer = std::make_shared<Layer>(w.mMovie);
            // The name looks like further attributes and a tag, so escaping must keep it one
            // attribute value that reads back whole.
            layer->mName = QStringLiteral("x selected=True enabled=False & <y>");
            return SaveLayer(layer);
        },
        ReopenLayer,
        { QStringLiteral("<Layer name=\"x selected=True enabled=False &amp; &lt;y&gt;\" selected=\"False\">"),
            QStringLiteral("<Settings enabled=\"True\"/>"), QStringLiteral("</Layer>") } },
    { "SelectedHiddenLayerWithTrip",
        [](PackageWorld& w) {
            auto layer = std::make_shared<Layer>(w.mMovie);
            layer->mName = QStringLiteral("Voyent Layer 2");
            layer->mSelected = true;
            // A selected, disabled layer with one trip. The layer writes its own Settings before
            // its segments, and the trip, having no points or icon, writes only its Settings with
            // the new-trip values.
            layer->SetEnabled(false);
            auto trip = TripSegment::Create(layer);
            trip->mColor = QColor(0xBB1111);
            trip->mIcon = nullptr;
            return SaveLayer(layer);
        },
        ReopenLayer,
        { QStringLiteral("<Layer name=\"Voyent Layer 2\" selected=\"True\">"),
            QStringLiteral("<Settings enabled=\"False\"/>"), QStringLiteral("<LayerSegment type=\"voyent\">"),
            QStringLiteral("<Settings startFrame=\"0\" color=\"#BB1111\" durationChoice=\"0\" speed=\"300\" time=\"3\" "
                           "fadeLength=\"-1\" legWidth=\"10\" opacity=\"50\"/>"),
            QStringLiteral("</LayerSegment>"), QStringLiteral("</Layer>") } },
    { "Backdrop",
        [](PackageWorld& w) {
            // Only the file ID of the backdrop goes into the text, not its pixels.
            w.mMovie->mBackSegment->mFrameBackdrop = Striped(16, 8);
            return SaveSegment(w.mMovie->mBackSegment);
        },
        [](PackageWorld& w, const QString& text) {
            // Gives the second world's background segment a picture before reading; its pixels
            // don't show in the text, which holds only the file ID.
            w.mMovie->mBackSegment->mFrameBackdrop = Picture::Create(16, 8, Qt::black);
            return ReopenSegment(w, text);
        },
        { QStringLiteral("<LayerSegment type=\"background\">"),
            QStringLiteral("<Settings startFrame=\"0\" fileID=\"1\"/>"), QStringLiteral("</LayerSegment>") } },
    { "ShownMapKeyWithMovedTitle",
        [](PackageWorld& w) {
            // The map key belongs to the movie, not to a layer, so reading it back fills the
            // second world's own map key.
            const auto& key = w.mMovie->mMapKey;
            key->mEnabled = true;
            key->mPosition->x = 33;
            key->mPosition->y = 44;
            key->mPosition->mLabel->SetFontSize(20);
            key->mPosition->mLabel->mText = QStringLiteral("Legend");
            return SaveSegment(key);
        },
        ReopenSegment,
        { QStringLiteral("<LayerSegment type=\"mapkey\">"), QStringLiteral("<Settings enabled=\"True\"/>"),
            QStringLiteral("<Point x=\"33\" y=\"44\">"),
            QStringLiteral("<Label bold=\"False\" color=\"#FFFF00\" font=\"System\" italic=\"False\" offsetX=\"0\" "
                           "offsetY=\"25\" showPoint=\"True\" size=\"20\" underline=\"False\">Legend</Label>"),
            QStringLiteral("</Point>"), QStringLiteral("</LayerSegment>") } },
};

class ElementRoundTrip : public testing::TestWithParam<ElementCase>
{
};

TEST_P(ElementRoundTrip, WritesExactLinesAndReadsBackTheSame)
{
    const ElementCase& c = GetParam();
    AssertRecorder asserts;
    PackageWorld first;
    const QString written = c.build(first);
    // Joined with newlines plus a trailing one, because each expected line ends with a newline in
    // the written text.
    EXPECT_EQ(written.toStdString(), (c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());

    PackageWorld second;
    // The second world reads the first one's package.
    second.mWindow.BeginSave(first.mPackage);
    // Reads the first save's text, so a second save equal to the first shows the read lost and
    // changed nothing.
    const QString reread = c.reopen(second, written);
    EXPECT_EQ(reread.toStdString(), written.toStdString());
    // Any assertion the model raised while saving or reading fails the case, with its messages
    // printed.
    EXPECT_FALSE(asserts.Any()) << asserts.Messages().join(QLatin1Char('\n')).toStdString();
}

// Each instance is named by the case's name field rather than by its index.
INSTANTIATE_TEST_SUITE_P(Elements, ElementRoundTrip, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vy::test
