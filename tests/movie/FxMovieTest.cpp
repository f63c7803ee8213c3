#include "movie/FxMovie.h"
#include "model/BackgroundSegment.h"
#include "model/Icon.h"
#include "model/LabelLayout.h"
#include "model/LabelMemoryNeed.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/PackagePictures.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "tests/movie/MovieFakes.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/SquareFont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

using namespace vy;
using namespace vy::test;

TEST(FxMovie, ANewDocumentHasItsBackgroundLayerApartAndDefaultContentSelected)
{
    FakeProjectWindow w;
    FxMovie& movie = *w.mMovie;
    // The background layer is the one its backdrop segment belongs to.
    const std::shared_ptr<Layer> background = movie.GetBackgroundSegment()->mLayer.lock();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->mName, "Background Layer");
    ASSERT_EQ(background->mSegmentList.size(), 2u);
    EXPECT_EQ(background->mSegmentList[0], movie.GetBackgroundSegment());
    EXPECT_EQ(background->mSegmentList[1], movie.GetMapKeySegment());
    EXPECT_TRUE(movie.Layers().empty());

    movie.LoadDefaultStartingPoints();
    ASSERT_EQ(movie.Layers().size(), 1u);
    EXPECT_EQ(movie.Layers()[0]->mName, "Voyent Layer");
    EXPECT_TRUE(movie.IsLayerSelected(0));
    EXPECT_EQ(movie.GetFirstSelectedLayer(), 0);
    const auto trip = movie.GetCurrentTripSegment();
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->mPoints.size(), 2u);
    EXPECT_EQ(w.mTripSegmentChanged, 1);
}

TEST(FxMovie, DefaultLayerNamesAreMadeUnique)
{
    FakeProjectWindow w;
    NewLayer(w, "Voyent Layer");
    NewLayer(w, "Voyent Layer 3");
    w.mMovie->AddLayer(nullptr);
    EXPECT_EQ(w.mMovie->Layers().back()->mName, "Voyent Layer 2");

    FakeProjectWindow lower;
    NewLayer(lower, "voyent layer");
    lower.mMovie->AddLayer(nullptr);
    EXPECT_EQ(lower.mMovie->Layers().back()->mName, "Voyent Layer 2");
}

TEST(FxMovie, SelectionFollowsItsRules)
{
    FakeProjectWindow w;
    for (const char* name : { "A", "B", "C" })
        NewLayer(w, name);
    FxMovie& movie = *w.mMovie;
    movie.SetSelectedLayer(2, false);
    EXPECT_EQ(w.mCanvas.mClearCurrentPoint, 1);
    // Already the only selected layer: nothing happens.
    movie.SetSelectedLayer(2, false);
    EXPECT_EQ(w.mCanvas.mClearCurrentPoint, 1);
    // Two selected (as read from a file): the same call does all its steps.
    movie.Layers()[1]->mSelected = true;
    movie.SetSelectedLayer(2, false);
    EXPECT_EQ(w.mCanvas.mClearCurrentPoint, 2);
    EXPECT_FALSE(movie.IsLayerSelected(1));
    // An index beyond the list leaves none selected.
    movie.SetSelectedLayer(5, false);
    EXPECT_EQ(movie.GetSelectionCount(), 0);
    EXPECT_EQ(movie.GetFirstSelectedLayer(), 0);
    EXPECT_FALSE(movie.IsLayerSelected(-1));
    EXPECT_FALSE(movie.IsLayerSelected(3));
}

TEST(FxMovie, QueriesVisitLayersInTheirOrderAndDirection)
{
    FakeProjectWindow w;
    std::vector<std::shared_ptr<TripSegment>> trips;
    for (const char* name : { "A", "B", "C" }) {
        auto layer = NewLayer(w, name);
        trips.push_back(TripSegment::Create(layer));
        trips.push_back(TripSegment::Create(layer));
    }
    const auto backward = w.mMovie->GetAllTripSegments(1, false);
    const std::vector<std::shared_ptr<TripSegment>> expected { trips[4], trips[5], trips[2], trips[3], trips[0],
        trips[1] };
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(w.mMovie->GetAllTripSegments(0, false), trips);

    // A selected but disabled layer: its trip is current, but skipped by enabled-only queries.
    w.mMovie->Layers()[1]->mSelected = true;
    w.mMovie->Layers()[1]->SetEnabled(false);
    EXPECT_EQ(w.mMovie->GetCurrentTripSegment(), trips[2]);
    EXPECT_TRUE(w.mMovie->GetSelectedTripSegmentPoints(true).empty());
    trips[2]->mSelected = trips[3]->mSelected = false;
    EXPECT_EQ(w.mMovie->GetCurrentTripSegment(), nullptr);
}

TEST(FxMovie, FrameCountsTakeTheLatestEndOfEnabledLayers)
{
    FakeProjectWindow w;
    EXPECT_EQ(w.mMovie->CalculateMovieFrameCount(), 0);
    auto layer = NewLayer(w, "A");
    RecordingSegment::Create(layer, 100, 50);
    RecordingSegment::Create(layer, 0, 120);
    EXPECT_EQ(w.mMovie->CalculateMovieFrameCount(), 150);
    w.mMovie->SetLeadFrames(30, 15);
    EXPECT_EQ(w.mMovie->GetTotalFrameCount(), 195);
    EXPECT_EQ(w.mMovie->GetLeadInFrames(false), 0);
    layer->SetEnabled(false);
    EXPECT_EQ(w.mMovie->CalculateMovieFrameCount(), 0);

    FakeProjectWindow early;
    RecordingSegment::Create(NewLayer(early, "A"), -30, 20);
    EXPECT_EQ(early.mMovie->CalculateMovieFrameCount(), 0);
}

TEST(FxMovie, LeadsAreFramesWhoseSecondsFollowTheRateAndStayInRange)
{
    FakeProjectWindow w(160, 90, 25);
    w.mMovie->SetLeadInTimeSeconds(2.0);
    EXPECT_EQ(w.mMovie->GetLeadInFrames(true), 50);
    w.mCanvas.mTargetFPS = 30;
    EXPECT_EQ(w.mMovie->GetLeadInFrames(true), 50);
    // Seconds become the nearest frame: 2 seconds at 29.97 are 59.94 frames.
    w.mCanvas.mTargetFPS = 29.97;
    w.mMovie->SetLeadInTimeSeconds(2.0);
    EXPECT_EQ(w.mMovie->GetLeadInFrames(true), 60);
    w.mMovie->SetLeadOutTimeSeconds(-4);
    EXPECT_EQ(w.mMovie->GetLeadOutFrames(true), 0);
    w.mMovie->SetLeadOutTimeSeconds(1e12);
    EXPECT_EQ(w.mMovie->GetLeadOutFrames(true), FxMovie::kMaxLeadFrames);
}

TEST(FxMovie, LegEndsGoToTheSelectedOrTheOtherDictionary)
{
    FakeProjectWindow w;
    auto a = NewLayer(w, "A");
    auto b = NewLayer(w, "B");
    auto tripA = TripSegment::Create(a);
    auto tripB = TripSegment::Create(b);
    tripA->CreatePoints(2, &w.mCanvas);
    tripB->CreatePoints(2, &w.mCanvas);
    a->mSelected = true;
    w.mMovie->CalculateMovieFrameCount();
    auto selected = std::make_shared<Dictionary>();
    auto other = std::make_shared<Dictionary>();
    w.mMovie->GetLegEndPoints(selected, other);
    for (int frame : tripA->GetLegList())
        EXPECT_TRUE(selected->HasKey(frame)) << frame;
    for (int frame : tripB->GetLegList())
        EXPECT_TRUE(other->HasKey(frame)) << frame;

    AssertRecorder asserts;
    w.mMovie->GetLegEndPoints(selected, nullptr);
    EXPECT_TRUE(asserts.Messages().join("|").contains("otherLegEndPoints is nil"));
    EXPECT_TRUE(asserts.Messages().join("|").contains("selectedLegEndPoints non empty"));
}

TEST(FxMovie, SettingsElementIsOneExactLineBeforeTheLayers)
{
    FakeProjectWindow w;
    w.mMovie->SetLeadFrames(30, 15);
    NewLayer(w, "A");
    LineWriter out;
    EXPECT_TRUE(w.mMovie->HandleSave(out));
    ASSERT_GE(out.mLines.size(), 3);
    EXPECT_EQ(out.mLines[0], "<Settings leadInFrames=\"30\" leadOutFrames=\"15\"/>");
    EXPECT_TRUE(out.mLines[1].startsWith("<Layer name=\"Background Layer\"")) << out.mLines[1].toStdString();
    EXPECT_EQ(out.mLines.filter(QRegularExpression("^<Layer ")).size(), 2);
}

TEST(FxMovie, ReadingTakesLeadsAndReplacesTheUserLayersInFileOrder)
{
    FakeProjectWindow source;
    source.mMovie->SetLeadFrames(30, 15);
    for (const char* name : { "A", "B", "C" })
        NewLayer(source, name);
    source.mMovie->Layers()[1]->mSelected = true;
    source.mMovie->Layers()[2]->SetEnabled(false);
    LineWriter out;
    source.mMovie->HandleSave(out);
    const QString text = out.mLines.join("\n");

    FakeProjectWindow target;
    target.mMovie->LoadDefaultStartingPoints(); // a layer that reading must remove
    target.mMovie->HandleOpen(text);
    EXPECT_EQ(target.mMovie->GetLeadInFrames(true), 30);
    EXPECT_EQ(target.mMovie->GetLeadOutFrames(true), 15);
    ASSERT_EQ(target.mMovie->Layers().size(), 3u);
    const char* names[] = { "A", "B", "C" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.mMovie->Layers()[size_t(i)]->mName, names[i]);
    EXPECT_TRUE(target.mMovie->Layers()[1]->mSelected);
    EXPECT_FALSE(target.mMovie->Layers()[2]->Enabled());
    EXPECT_EQ(target.mMovie->GetFirstSelectedLayer(), 1);
}

TEST(FxMovie, LeadsFromTextFollowTheFirstSettingsTagAndAreClamped)
{
    struct Case
    {
        const char* text;
        int leadIn;
        int leadOut;
    };
    const Case cases[] = {
        { "<Settings leadInFrames=\"12\"/>", 12, 0 },
        // The document's own element missing: a layer's Settings reads 0 and 0.
        { "<Layer name=\"x\">\n<Settings enabled=\"True\"/>\n</Layer>", 0, 0 },
        // No Settings at all: the leads stay as they were.
        { "", 7, 8 },
        { "<Settings leadInFrames=\"-40\" leadOutFrames=\"99999999999\"/>", 0, FxMovie::kMaxLeadFrames },
        { "<Settings leadInFrames=\"2.9x\" leadOutFrames=\"abc\"/>", 2, 0 },
    };
    for (const Case& c : cases) {
        FakeProjectWindow w;
        w.mMovie->SetLeadFrames(7, 8);
        w.mMovie->HandleOpen(QString::fromUtf8(c.text));
        EXPECT_EQ(w.mMovie->GetLeadInFrames(true), c.leadIn) << c.text;
        EXPECT_EQ(w.mMovie->GetLeadOutFrames(true), c.leadOut) << c.text;
    }
}

TEST(FxMovie, AProjectsOwnBackdropIsMarkedAsTheUsersMap)
{
    QTemporaryDir package;
    QImage own(160, 90, QImage::Format_RGB32);
    own.fill(Qt::red);
    ASSERT_TRUE(PackagePictures::Save(package.path(), "backgrounds", "image_", "1", own));
    const QString withPicture = "<Settings leadInFrames=\"0\" leadOutFrames=\"0\"/>\n"
                                "<Layer name=\"Background Layer\" selected=\"False\">\n"
                                "<Settings enabled=\"True\"/>\n"
                                "<LayerSegment type=\"background\">\n<Settings startFrame=\"0\" fileID=\"1\"/>\n"
                                "</LayerSegment>\n</Layer>";
    FakeProjectWindow w;
    w.mFolder = package.path();
    w.mMovie->HandleOpen(withPicture);
    EXPECT_TRUE(w.mMovie->BackdropReadFromProject());
    EXPECT_EQ(w.mMovie->GetBackgroundSegment()->mFrameBackdrop->Image().pixelColor(80, 45), QColor(Qt::red));

    FakeProjectWindow without;
    without.mMovie->HandleOpen(QString(withPicture).replace("fileID=\"1\"", "fileID=\"\""));
    EXPECT_FALSE(without.mMovie->BackdropReadFromProject());
}

TEST(FxMovie, TakingAReadProjectMovesItsWholeContentUnderTheWindow)
{
    FakeProjectWindow w;
    const auto oldLayer = NewLayer(w, "Old");
    const auto oldBackdrop = w.mMovie->GetBackgroundSegment()->mFrameBackdrop;
    const std::vector<std::shared_ptr<Layer>>* list = &w.mMovie->Layers();

    // The project read into a document of its own, as opening does.
    FakeProjectWindow reading;
    const QString text = "<Settings leadInFrames=\"3\" leadOutFrames=\"4\"/>\n"
                         "<Layer name=\"Background Layer\" selected=\"False\">\n<Settings enabled=\"True\"/>\n"
                         "<LayerSegment type=\"mapkey\">\n<Settings enabled=\"True\"/>\n</LayerSegment>\n</Layer>\n"
                         "<Layer name=\"New\" selected=\"True\">\n<Settings enabled=\"True\"/>\n"
                         "<LayerSegment type=\"voyent\">\n<Settings startFrame=\"0\"/>\n</LayerSegment>\n</Layer>\n";
    reading.mMovie->HandleOpen(text);
    const auto readBackdrop = reading.mMovie->GetBackgroundSegment()->mFrameBackdrop;

    w.mMovie->TakeProjectFrom(*reading.mMovie);
    ASSERT_EQ(w.mMovie->Layers().size(), 1u);
    const std::shared_ptr<Layer> taken = w.mMovie->Layers()[0];
    EXPECT_EQ(taken->mName, "New");
    EXPECT_EQ(&w.mMovie->Layers(), list) << "the one list of the document's life";
    EXPECT_EQ(taken->GetMainWindow(), &w) << "the layers reach the window";
    const std::shared_ptr<Layer> background = w.mMovie->GetBackgroundSegment()->mLayer.lock();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetMainWindow(), &w);
    EXPECT_EQ(w.mMovie->GetLeadInFrames(true), 3);
    EXPECT_EQ(w.mMovie->GetLeadOutFrames(true), 4);
    EXPECT_EQ(w.mMovie->GetBackgroundSegment()->mFrameBackdrop, readBackdrop);
    ASSERT_TRUE(w.mMovie->GetMapKeySegment()->mEnabled);
    ASSERT_EQ(w.mMovie->GetMapKeySegment()->AllLayers().size(), 1u);
    EXPECT_EQ(w.mMovie->GetMapKeySegment()->AllLayers()[0], taken) << "the map key lists the new layers";
    // The old content went to the read document, to be dropped with it.
    ASSERT_EQ(reading.mMovie->Layers().size(), 1u);
    EXPECT_EQ(reading.mMovie->Layers()[0], oldLayer);
    EXPECT_EQ(oldLayer->GetMainWindow(), &reading);
    EXPECT_EQ(reading.mMovie->GetBackgroundSegment()->mFrameBackdrop, oldBackdrop);
}

// The labels' counts made as a project is read (to refuse one too large to
// draw) are taken over with it: the window's first label edit, which counts
// the rest of the project, counts no label again.
TEST(FxMovie, TakingAReadProjectKeepsItsLabelsCounts)
{
    FakeProjectWindow w(1920, 1080);
    FakeProjectWindow reading(1920, 1080);
    auto trip = TripSegment::Create(NewLayer(reading, "Labels"));
    trip->mIcon = nullptr;
    for (int i = 0; i < 3; ++i) {
        trip->mPoints.push_back(Point::Create(trip, 100 * i, 100));
        trip->mPoints.back()->mLabel->mText = QString::fromUtf16(u"a\u05D1\u2980").repeated(5'000 * (i + 1));
    }
    ASSERT_TRUE(reading.mMovie->DrawingBudgetRefusal().isEmpty());
    const int64_t counted = reading.mMovie->DrawingBytesPerFrame();

    w.mMovie->TakeProjectFrom(*reading.mMovie);
    const uint64_t texts = LabelMemoryNeed::TextsCounted();
    const MovieHost::LabelTextCheck check = w.mMovie->MakeLabelTextCheck(*trip->mPoints[1]->mLabel);
    EXPECT_EQ(w.mMovie->DrawingBytesPerFrame(), counted);
    EXPECT_EQ(LabelMemoryNeed::TextsCounted(), texts) << "the labels were counted again";
    EXPECT_EQ(check(QStringLiteral("Port Alba")), QString());
    EXPECT_EQ(LabelMemoryNeed::TextsCounted(), texts + 1) << "only the text typed is counted";
}

// Reading a project counts its labels' memory: a label without a line long
// enough for its characters' fonts to matter (empty, short, or of short
// lines) asks Qt for no font, and each font of the long ones is asked for
// once, whatever its size or decorations, however many labels take it and
// however often the project is read.
TEST(FxMovie, ReadingAProjectAsksForEachFontOfItsLongLabelsOnce)
{
    struct Labels
    {
        int count;
        QString text;
        const char* family;
        int size;
        bool bold;
        bool underline;
    };
    const QString shortLines = QStringLiteral("Port Alba\r").repeated(300);
    const QString longLine = QString::fromUtf16(u"Harbour \u05E9\u05DC\u05D5\u05DD \u2980 ").repeated(150);
    const Labels labels[] = {
        { 300, QString(), "System", 18, false, false },
        { 100, QStringLiteral("Port Alba"), "DejaVu Serif", 30, true, true },
        { 100, QStringLiteral("Lighthouse"), "Fam3", 12, false, false },
        { 20, shortLines, "sans-serif", 24, false, false },
        { 10, longLine, "DejaVu Serif", 12, false, false },
        { 10, longLine, "DejaVu Serif", 40, false, true },
        { 10, longLine, "Fam3", 14, true, false },
        { 10, longLine, "Fam41", 20, true, false },
    };
    constexpr uint64_t kLongLabelFonts = 3; // DejaVu Serif, Fam3 bold, Fam41 bold
    ASSERT_GT(longLine.size(), LabelLayout::kLongLine);
    ASSERT_LT(QStringLiteral("Port Alba").size() + 1, LabelLayout::kLongLine);
    // Fonts asked for by tests before are asked for again.
    LabelMemoryNeed::ShapeEachAlone(false);
    const uint64_t before = LabelMemoryNeed::FontsResolved();
    for (int reading = 0; reading < 2; ++reading) {
        FakeProjectWindow w(1920, 1080);
        auto trip = TripSegment::Create(NewLayer(w, "Labels"));
        trip->mIcon = nullptr;
        for (const Labels& row : labels)
            for (int i = 0; i < row.count; ++i) {
                trip->mPoints.push_back(Point::Create(trip, i % 1000, 100));
                VYLabel& label = *trip->mPoints.back()->mLabel;
                label.mText = row.text;
                label.mFont = QString::fromLatin1(row.family);
                label.SetFontSize(row.size);
                label.mBold = row.bold;
                label.mUnderline = row.underline;
            }
        EXPECT_TRUE(w.mMovie->DrawingBudgetRefusal().isEmpty());
        EXPECT_EQ(LabelMemoryNeed::FontsResolved() - before, kLongLabelFonts) << "reading " << reading;
    }
}

TEST(FxMovie, CompressionTestPictureIsTheBackdropWithTheLastLayersIconInItsMiddle)
{
    FakeProjectWindow w;
    auto first = TripSegment::Create(NewLayer(w, "A"));
    auto last = TripSegment::Create(NewLayer(w, "B"));
    auto icon = Picture::Create(20, 10, Qt::green);
    last->mIcon = std::make_shared<Icon>(icon, 0.0);
    EXPECT_EQ(w.mMovie->GetCompressionTestIconImage(), last->mIcon->GetImage());
    const PicturePtr test = w.mMovie->GetCompressionTestImage();
    ASSERT_TRUE(test);
    EXPECT_EQ(test->Image().pixelColor(80, 45), QColor(Qt::green));
    EXPECT_EQ(test->Image().pixelColor(5, 5), QColor(30, 90, 160));

    last->mIcon.reset();
    first->mIcon.reset();
    EXPECT_EQ(w.mMovie->GetCompressionTestIconImage(), nullptr);
}

// What one frame may take counts the largest overlay any trip needs, also
// when one covering all routes would be too large to be made; a fading trail
// counts its longest leg, a vehicle its turned picture.
TEST(FxMovie, DrawingMemoryCountsTheFrameItsOverlayRoomAndTheLargestTrailAndVehicle)
{
    FakeProjectWindow w; // 160 x 90
    const int64_t frame = 160 * 90;
    auto layer = NewLayer(w, "Routes");
    auto wide = TripSegment::Create(layer);
    wide->mIcon = nullptr;
    wide->mPoints = { Point::Create(wide, 0, 0), Point::Create(wide, 160 * 100, 0) };
    // A route across a hundred screens costs no more than one on the frame:
    // overlays are drawn in parts, into room of one frame.
    EXPECT_EQ(w.mMovie->DrawingBytesPerFrame(), frame * 4 + frame * 5);
    auto tall = TripSegment::Create(layer);
    tall->mIcon = nullptr;
    tall->mPoints = { Point::Create(tall, 0, 0), Point::Create(tall, 0, 90 * 10000) };
    EXPECT_EQ(w.mMovie->DrawingBytesPerFrame(), frame * 4 + frame * 5);

    // A fading trail of one leg adds its picture and its turned canvas.
    tall->mPoints = { Point::Create(tall, 0, 0), Point::Create(tall, 0, 80) };
    tall->mFadeLength = 40;
    tall->mLegWidth = 10;
    const QSize turned = TripDrawing::HoldRotationSize(80, 10, std::atan2(80.0, 0.0));
    EXPECT_EQ(w.mMovie->DrawingBytesPerFrame(),
        frame * 4 + frame * 5 + 80 * 10 * 5 + int64_t(turned.width()) * turned.height() * 5);
    EXPECT_TRUE(w.mMovie->DrawingBudgetRefusal().isEmpty());

    // Past the budget: the whole movie is refused with the amount named. A
    // straight fading trail of two million pixels, 100 wide, makes two
    // pictures of a gigabyte each, and the frame is 6000 x 4000.
    FakeProjectWindow big(6000, 4000);
    auto far = TripSegment::Create(NewLayer(big, "Far"));
    far->mIcon = nullptr;
    far->mPoints = { Point::Create(far, -1000000, 10), Point::Create(far, 1000000, 10) };
    far->mLegWidth = 100;
    far->mFadeLength = 40;
    EXPECT_GT(big.mMovie->DrawingBytesPerFrame(), FxMovie::kDrawingBudgetBytes);
    EXPECT_TRUE(big.mMovie->DrawingBudgetRefusal().startsWith("This project cannot be opened: drawing its frames "
                                                              "would take about "));
}

// The labels' shaped text counts too, before anything is shaped: each label
// keeps it at frame and at preview scale, and one label is shaped at a time.
// A line of ten million characters fits the budget; a line of thirty million
// does not, nor do four labels of eight million each, nor a line of six
// million that takes a run of glyphs for each character.
TEST(FxMovie, DrawingMemoryCountsWhatTheLabelsShapedTextTakes)
{
    FakeProjectWindow w(1920, 1080);
    const int64_t frame = 1920 * 1080;
    auto trip = TripSegment::Create(NewLayer(w, "Labels"));
    trip->mIcon = nullptr;
    for (int i = 0; i < 4; ++i)
        trip->mPoints.push_back(Point::Create(trip, 100 * i, 100));
    ASSERT_EQ(w.mMovie->DrawingBytesPerFrame(), frame * 4 + frame * 5);
    const auto setLabels = [&](const QString& text, int count) {
        for (int i = 0; i < 4; ++i)
            trip->mPoints[size_t(i)]->mLabel->mText = i < count ? text : QString();
    };
    const auto words = [](qsizetype size) {
        return QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ")
            .repeated(size / 57 + 1)
            .left(size);
    };

    setLabels(QStringLiteral("Denver"), 4);
    const int64_t shortLabels = w.mMovie->DrawingBytesPerFrame();
    EXPECT_GT(shortLabels, frame * 9);
    EXPECT_LT(shortLabels, frame * 9 + 16 * 1024 * 1024);

    setLabels(words(10'000'000), 1);
    EXPECT_TRUE(w.mMovie->DrawingBudgetRefusal().isEmpty());
    const int64_t fits = w.mMovie->DrawingBytesPerFrame();
    setLabels(words(8'000'000), 4);
    EXPECT_GT(w.mMovie->DrawingBytesPerFrame(), FxMovie::kDrawingBudgetBytes);
    setLabels(QString::fromUtf8("a\u05D1").repeated(3'000'000), 1);
    EXPECT_GT(w.mMovie->DrawingBytesPerFrame(), FxMovie::kDrawingBudgetBytes);
    setLabels(words(30'000'000), 1);
    const QString refusal = w.mMovie->DrawingBudgetRefusal();
    EXPECT_TRUE(refusal.startsWith("This project cannot be opened: drawing its frames would take about "))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(" MB allowed. Its labels are too long.")) << refusal.toStdString();

    // A label's text is refused only where drawing would then need more than
    // the budget and more than with the label as it is.
    const VYLabel& label = *trip->mPoints[0]->mLabel;
    const MovieHost::LabelTextCheck past = w.mMovie->MakeLabelTextCheck(label);
    EXPECT_TRUE(past(words(30'000'000)).isEmpty());
    EXPECT_TRUE(past(words(20'000'000)).isEmpty());
    EXPECT_TRUE(past(words(31'000'000))
                    .startsWith("This change to the label cannot be made: drawing the frames would then take about "));
    setLabels(words(2'000'000), 1);
    EXPECT_LT(w.mMovie->DrawingBytesPerFrame(), fits);
    const MovieHost::LabelTextCheck fitting = w.mMovie->MakeLabelTextCheck(label);
    EXPECT_TRUE(fitting(words(10'000'000)).isEmpty());
    EXPECT_FALSE(fitting(words(30'000'000)).isEmpty());
}

// The texts one label may take in turn (a drag over its editor) are measured
// against the rest of the project counted once, as each would be by itself:
// a text is refused where the project with the label holding it would need
// more than the budget and more than with the label as it was, and the
// message names what it would need. A frame large enough to leave 256 MB of
// the budget and another label of 100,000 characters: a short text and
// 100,000 characters fit, 5,000,000 do not; a label of 5,000,000 characters
// may keep as many but not take 6,000,000.
TEST(FxMovie, ALabelsTextsAreMeasuredAsEachChangeWouldBe)
{
    FakeProjectWindow w;
    w.mCanvas.mTargetWidth = 16384;
    w.mCanvas.mTargetHeight = int((FxMovie::kDrawingBudgetBytes - 256 * 1024 * 1024) / 9 / 16384);
    auto trip = TripSegment::Create(NewLayer(w, "Labels"));
    trip->mIcon = nullptr;
    for (int i = 0; i < 2; ++i)
        trip->mPoints.push_back(Point::Create(trip, 100 * i, 100));
    const auto words = [](qsizetype size) {
        return QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ")
            .repeated(size / 57 + 1)
            .left(size);
    };
    trip->mPoints[1]->mLabel->mText = words(100'000);
    VYLabel& label = *trip->mPoints[0]->mLabel;

    struct Case
    {
        qsizetype start;
        qsizetype size;
        bool refused;
    };
    const Case cases[] = {
        { 6, 6, false },
        { 6, 100'000, false },
        { 6, 5'000'000, true },
        { 5'000'000, 5'000'000, false },
        { 5'000'000, 6'000'000, true },
    };
    constexpr int64_t mb = 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.size);
        label.mText = words(c.start);
        const int64_t before = w.mMovie->DrawingBytesPerFrame();
        const MovieHost::LabelTextCheck check = w.mMovie->MakeLabelTextCheck(label);
        const QString text = words(c.size);
        label.mText = text;
        const int64_t after = w.mMovie->DrawingBytesPerFrame();
        label.mText = words(c.start);
        const QString refusal = check(text);
        EXPECT_EQ(!refusal.isEmpty(), after > FxMovie::kDrawingBudgetBytes && after > before);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral(" about %1 MB ").arg((after + mb - 1) / mb)))
                << refusal.toStdString();
        }
    }
}

// The rest of the project is counted once and kept while it stays as it is:
// after any change to it, a label's texts are measured, and the project
// counted, as in the same project never counted before: other labels' texts
// (put in place, changed in place at the same length, grown), their styles,
// labels added and removed, and the format. Each change of style changes the
// count of the styled label's text (neighbours that DejaVu Sans has and its
// bold and DejaVu Math TeX Gyre lack, which then come from fallback fonts),
// so a count kept past it shows; but a size, since a label is counted alike
// at every size (its glyphs and runs are the same).
TEST(FxMovie, TheRestOfTheProjectIsCountedAgainAfterItChanges)
{
    const QString latin = QString(60'000, QLatin1Char('a'));
    QString mixed = latin;
    for (qsizetype i = 1; i < mixed.size(); i += 2)
        mixed[i] = QChar(0x05D1);
    const QString styled = QString::fromUtf16(u"a\U0001D5A0a\u0268").repeated(15'000);
    struct Project
    {
        FakeProjectWindow window { 1920, 1080 };
        std::shared_ptr<TripSegment> trip;
        VYLabel& Label(size_t i) { return *trip->mPoints[i]->mLabel; }
    };
    const auto make = [&latin, &styled] {
        auto project = std::make_unique<Project>();
        project->trip = TripSegment::Create(NewLayer(project->window, "Labels"));
        project->trip->mIcon = nullptr;
        for (int i = 0; i < 4; ++i) {
            project->trip->mPoints.push_back(Point::Create(project->trip, 100 * i, 100));
            project->Label(size_t(i)).mFont = QStringLiteral("DejaVu Sans");
        }
        project->Label(0).mText = QStringLiteral("Port Alba");
        project->Label(1).mText = latin;
        project->Label(2).mText = latin;
        project->Label(3).mText = styled;
        return project;
    };
    const struct
    {
        const char* what;
        bool counts; // the change changes the count of these texts
        std::function<void(Project&)> change;
    } cases[] = {
        { "text put in place", true, [&mixed](Project& p) { p.Label(1).mText = mixed; } },
        { "text changed in place", true,
            [](Project& p) {
                for (qsizetype i = 1; i < p.Label(1).mText.size(); i += 2)
                    p.Label(1).mText[i] = QChar(0x05D1);
            } },
        { "text grown in place", true, [&mixed](Project& p) { p.Label(2).mText += mixed; } },
        { "bold", true, [](Project& p) { p.Label(3).mBold = true; } },
        { "underlined", true, [](Project& p) { p.Label(3).mUnderline = true; } },
        { "font", true, [](Project& p) { p.Label(3).mFont = QStringLiteral("DejaVu Math TeX Gyre"); } },
        { "size", false, [](Project& p) { p.Label(3).SetFontSize(90); } },
        { "label added", true,
            [&mixed](Project& p) {
                p.trip->mPoints.push_back(Point::Create(p.trip, 400, 100));
                p.Label(4).mText = mixed;
            } },
        { "label removed", true, [](Project& p) { p.trip->mPoints.pop_back(); } },
        { "format", true,
            [](Project& p) {
                p.window.mCanvas.mTargetWidth = 720;
                p.window.mCanvas.mTargetHeight = 480;
            } },
    };
    const QString typed = mixed.left(30'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto counted = make();
        const int64_t before = counted->window.mMovie->DrawingBytesPerFrame();
        EXPECT_EQ(counted->window.mMovie->MakeLabelTextCheck(counted->Label(0))(typed), QString());
        c.change(*counted);
        const auto fresh = make();
        c.change(*fresh);
        const int64_t now = fresh->window.mMovie->DrawingBytesPerFrame();
        if (c.counts) {
            ASSERT_NE(now, before);
        } else {
            ASSERT_EQ(now, before);
        }
        EXPECT_EQ(counted->window.mMovie->DrawingBytesPerFrame(), now);
        const auto check = counted->window.mMovie->MakeLabelTextCheck(counted->Label(0));
        const auto freshCheck = fresh->window.mMovie->MakeLabelTextCheck(fresh->Label(0));
        EXPECT_EQ(check(typed), freshCheck(typed));
    }
}

// A font added while the program runs (QFontDatabase::addApplicationFont)
// changes the fonts Qt takes: a label in its family, which fell back to
// DejaVu Sans before, is counted again as in a project never counted, and
// again when the font is taken away.
TEST(FxMovie, LabelsAreCountedAgainWhenAFontIsAddedOrRemovedWhileTheProgramRuns)
{
    const QString family = QStringLiteral("Voyent Added Squares");
    // A character only the added font has after letters it lacks: all from
    // DejaVu Sans before it is added, a run for each character after.
    const QString text = QString::fromUtf16(u"a\u1D6C").repeated(30'000);
    struct Project
    {
        FakeProjectWindow window { 1920, 1080 };
        std::shared_ptr<TripSegment> trip;
        VYLabel& Label(size_t i) { return *trip->mPoints[i]->mLabel; }
        int64_t Bytes() const { return window.mMovie->DrawingBytesPerFrame(); }
    };
    const auto make = [&family, &text] {
        auto project = std::make_unique<Project>();
        project->trip = TripSegment::Create(NewLayer(project->window, "Labels"));
        project->trip->mIcon = nullptr;
        for (int i = 0; i < 2; ++i)
            project->trip->mPoints.push_back(Point::Create(project->trip, 100 * i, 100));
        project->Label(0).mText = QStringLiteral("Port Alba");
        project->Label(1).mText = text;
        project->Label(1).mFont = family;
        return project;
    };
    const QString typed = text.left(10'000);
    const auto counted = make();
    const int64_t before = counted->Bytes();
    const QString refusedBefore = counted->window.mMovie->MakeLabelTextCheck(counted->Label(0))(typed);

    const int font = QFontDatabase::addApplicationFontFromData(SquareFont(family, { 0x1D6C }));
    ASSERT_GE(font, 0);
    const auto fresh = make();
    const int64_t added = fresh->Bytes();
    EXPECT_GT(added, before);
    EXPECT_EQ(counted->Bytes(), added);
    EXPECT_EQ(counted->window.mMovie->MakeLabelTextCheck(counted->Label(0))(typed),
        fresh->window.mMovie->MakeLabelTextCheck(fresh->Label(0))(typed));

    ASSERT_TRUE(QFontDatabase::removeApplicationFont(font));
    EXPECT_EQ(make()->Bytes(), before);
    EXPECT_EQ(counted->Bytes(), before);
    EXPECT_EQ(counted->window.mMovie->MakeLabelTextCheck(counted->Label(0))(typed), refusedBefore);
}
