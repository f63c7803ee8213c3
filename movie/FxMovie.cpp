/*
 * Implements the movie document behind a project window. It keeps the user layers and a fixed
 * background layer, and answers the views' queries by collecting segments, trips and points across
 * the layers. It reads and writes the document's part of the project file, and estimates the
 * memory one frame takes to draw, keeping per-label counts in mKeptCounts between calls.
 * RenderMovie runs the frame loop: each frame is recorded by every segment, composed over the
 * previous frame, and then either shown on screen or appended to the export. mRendering is set for
 * the whole loop, and every mutator checks it through RefuseWhileRendering. The document must be
 * made by Create, because InsertLayer, HandleOpen and TakeProjectFrom take shared or weak
 * references to it.
 */
#include "movie/FxMovie.h"

#include "model/BackgroundSegment.h"
#include "model/Globals.h"
#include "model/Icon.h"
#include "model/LabelMemoryNeed.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/LeadSeconds.h"
#include "persistence/DictionaryExtensions.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/NumberText.h"
#include "platform/RealToInt.h"
#include "platform/UserMessage.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace vy {

namespace {
// Takes a 64-bit count so that leads from seconds or from a file are cut before narrowing to int.
// For example, -5 becomes 0 and 10,000,000 becomes 864,000 (kMaxLeadFrames).
int ClampLead(int64_t frames)
{
    return int(std::clamp<int64_t>(frames, 0, FxMovie::kMaxLeadFrames));
}

// Sets a flag for as long as it lives, whatever way the scope is left.
class ScopedFlag
{
public:
    // RenderMovie relies on this: each early return after the flag is made, and any exception
    // thrown through the frame loop, still clears mRendering.
    explicit ScopedFlag(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }
    ~ScopedFlag() { mFlag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& mFlag;
};
} // namespace

// Does nothing; Create fills in the host and the background layer after construction.
FxMovie::FxMovie(Token)
{ }

FxMovie::~FxMovie() = default;

// The movie must be held by a shared_ptr before the background layer is made, so the weak
// reference the layer keeps is live. The backdrop segment is created first and the map key second,
// so the backdrop is the first segment of the background layer.
std::shared_ptr<FxMovie> FxMovie::Create(ProjectHost* window)
{
    auto movie = std::make_shared<FxMovie>(Token {});
    movie->mProjectHost = window;
    movie->hackBackSegmentInDisjointLayer = true;
    // The layer's name is made unique among the user layers, of which there
    // are none yet, so it stays as given.
    movie->hackBackLayer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(movie), QStringLiteral("Background Layer"));
    movie->hackBackSegment = BackgroundSegment::Create(movie->hackBackLayer);
    movie->mMapKeySegment = MapKeySegment::Create(movie->hackBackLayer);
    return movie;
}

// Every method that changes the model calls this first and returns without effect while the frame
// loop runs.
bool FxMovie::RefuseWhileRendering() const
{
    return mRendering;
}

// ---- Frame counts --------------------------------------------------------

int FxMovie::CalculateMovieFrameCount()
{
    // The movie ends where its latest enabled segment ends. Start plus length is summed in 64 bits
    // and then clamped to int. For example, a segment at frame 0 lasting 100 and one at 50 lasting
    // 80 give max(100, 130) = 130. No segments give 0.
    int64_t total = 0;
    for (const std::shared_ptr<LayerSegment>& segment : GetAllLayerSegments(true))
        total = std::max<int64_t>(total, int64_t(segment->mStartFrame) + segment->CalculateNumFrames());
    return ClampToInt(total);
}

int FxMovie::GetTotalFrameCount()
{
    // The lead frame counts are included unconditionally (leadFrames true), whatever the render
    // mode.
    return ClampToInt(int64_t(GetLeadInFrames(true)) + CalculateMovieFrameCount() + GetLeadOutFrames(true));
}

// ---- Selection -----------------------------------------------------------

bool FxMovie::IsLayerSelected(int index) const
{
    // Any index outside the list reads as not selected.
    if (index < 0 || index >= int(mLayers.size()))
        return false;
    return mLayers[size_t(index)]->mSelected;
}

int FxMovie::GetSelectionCount() const
{
    return int(std::count_if(
        mLayers.begin(), mLayers.end(), [](const std::shared_ptr<Layer>& layer) { return layer->mSelected; }));
}

int FxMovie::GetFirstSelectedLayer() const
{
    for (size_t i = 0; i < mLayers.size(); ++i)
        if (mLayers[i]->mSelected)
            return int(i);
    // Also returns 0 when no layer is selected, so the caller cannot tell this apart from layer 0
    // being selected.
    return 0;
}

// Unless forced, reselecting the layer that is already the only selected one does nothing, so the
// preview's current point survives. Otherwise exactly the layer at index is selected, and an index
// outside the list deselects all layers. The preview then drops its current point and add-point
// mode, and the window is told that the trip changed.
void FxMovie::SetSelectedLayer(int index, bool force)
{
    if (RefuseWhileRendering())
        return;
    if (!force && IsLayerSelected(index) && GetSelectionCount() == 1)
        return;
    for (size_t i = 0; i < mLayers.size(); ++i)
        mLayers[i]->mSelected = int(i) == index;
    if (PreviewHost* view = MovieView()) {
        view->ClearCurrentPoint();
        view->TurnOffAddPointMode();
    }
    if (mProjectHost)
        mProjectHost->TripSegmentChanged();
}

// ---- Collecting queries --------------------------------------------------

namespace {
// The user layers in the asked order.
std::vector<std::shared_ptr<Layer>> Ordered(const std::vector<std::shared_ptr<Layer>>& layers, int direction)
{
    // The order of segments within each layer is unchanged; only the order of layers is reversed.
    std::vector<std::shared_ptr<Layer>> ordered(layers);
    if (direction != 0)
        std::reverse(ordered.begin(), ordered.end());
    return ordered;
}
} // namespace

// Null entries in a layer's segment list are skipped.
std::vector<std::shared_ptr<LayerSegment>> FxMovie::GetAllLayerSegments(bool enabledOnly) const
{
    std::vector<std::shared_ptr<LayerSegment>> result;
    for (const auto& layer : mLayers) {
        if (enabledOnly && !layer->Enabled())
            continue;
        for (const auto& segment : layer->mSegmentList)
            if (segment)
                result.push_back(segment);
    }
    return result;
}

// A segment is collected only when both its layer and the segment itself are selected.
std::vector<std::shared_ptr<LayerSegment>> FxMovie::GetSelectedLayerSegments(bool enabledOnly) const
{
    std::vector<std::shared_ptr<LayerSegment>> result;
    for (const auto& layer : mLayers) {
        if (!layer->mSelected || (enabledOnly && !layer->Enabled()))
            continue;
        for (const auto& segment : layer->mSegmentList)
            if (segment && segment->mSelected)
                result.push_back(segment);
    }
    return result;
}

// Returns the first selected trip of the first selected layer that has one, or nullptr.
std::shared_ptr<TripSegment> FxMovie::GetCurrentTripSegment() const
{
    for (const auto& layer : mLayers) {
        if (!layer->mSelected)
            continue;
        for (const auto& segment : layer->mSegmentList)
            if (auto trip = std::dynamic_pointer_cast<TripSegment>(segment); trip && trip->mSelected)
                return trip;
    }
    return nullptr;
}

std::vector<std::shared_ptr<TripSegment>> FxMovie::GetAllTripSegments(int direction, bool enabledOnly) const
{
    std::vector<std::shared_ptr<TripSegment>> result;
    for (const auto& layer : Ordered(mLayers, direction)) {
        if (enabledOnly && !layer->Enabled())
            continue;
        for (const auto& segment : layer->mSegmentList)
            if (auto trip = std::dynamic_pointer_cast<TripSegment>(segment))
                result.push_back(trip);
    }
    return result;
}

std::vector<std::shared_ptr<Point>> FxMovie::GetAllTripSegmentPoints(int direction, bool enabledOnly) const
{
    std::vector<std::shared_ptr<Point>> result;
    for (const auto& trip : GetAllTripSegments(direction, enabledOnly))
        result.insert(result.end(), trip->mPoints.begin(), trip->mPoints.end());
    return result;
}

std::vector<std::shared_ptr<Point>> FxMovie::GetSelectedTripSegmentPoints(bool enabledOnly) const
{
    std::vector<std::shared_ptr<Point>> result;
    for (const auto& segment : GetSelectedLayerSegments(enabledOnly))
        if (auto trip = std::dynamic_pointer_cast<TripSegment>(segment))
            result.insert(result.end(), trip->mPoints.begin(), trip->mPoints.end());
    return result;
}

std::vector<std::shared_ptr<Point>> FxMovie::MergePointArrays(
    const std::vector<std::shared_ptr<Point>>& first, const std::vector<std::shared_ptr<Point>>& second)
{
    std::vector<std::shared_ptr<Point>> result(first);
    result.insert(result.end(), second.begin(), second.end());
    return result;
}

// Both dictionaries must be given and empty; the emptiness checks first test for null so they
// never dereference a missing dictionary. Each trip's leg frames go to the selected dictionary
// only when both its layer and the trip are selected; every other trip's go to the other
// dictionary, disabled layers included.
void FxMovie::GetLegEndPoints(const DictionaryPtr& selectedLegEndPoints, const DictionaryPtr& otherLegEndPoints) const
{
    Globals::Assert(selectedLegEndPoints != nullptr, QStringLiteral("selectedLegEndPoints is nil"));
    Globals::Assert(otherLegEndPoints != nullptr, QStringLiteral("otherLegEndPoints is nil"));
    Globals::Assert(
        !selectedLegEndPoints || selectedLegEndPoints->Count() == 0, QStringLiteral("selectedLegEndPoints non empty"));
    Globals::Assert(
        !otherLegEndPoints || otherLegEndPoints->Count() == 0, QStringLiteral("otherLegEndPoints non empty"));
    for (const auto& layer : mLayers) {
        for (const auto& segment : layer->mSegmentList) {
            auto trip = std::dynamic_pointer_cast<TripSegment>(segment);
            if (!trip)
                continue;
            const std::vector<int>& legs = trip->GetLegList();
            // AddIntKeys takes a QList, so the leg vector is copied into one.
            const QList<int> keys(legs.begin(), legs.end());
            // AddIntKeys reports a missing dictionary itself.
            DictionaryExtensions::AddIntKeys(
                layer->mSelected && trip->mSelected ? selectedLegEndPoints : otherLegEndPoints, keys);
        }
    }
}

// ---- Layers --------------------------------------------------------------

void FxMovie::InsertLayer(std::shared_ptr<Layer> layer, int index)
{
    // A null layer is replaced by a default one linked through shared_from_this, so this needs a
    // movie made by Create; its trip gets two points placed with the preview's help. An index
    // outside 0 .. size appends. For example, with 3 layers, indexes 3, 5 and -1 all append, and
    // index 1 goes before the old second layer.
    if (RefuseWhileRendering())
        return;
    if (!layer) {
        layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(shared_from_this()), QStringLiteral("Voyent Layer"));
        const std::shared_ptr<TripSegment> trip = TripSegment::Create(layer);
        trip->CreatePoints(2, MovieView());
    }
    if (index < 0 || index > int(mLayers.size()))
        mLayers.push_back(std::move(layer));
    else
        mLayers.insert(mLayers.begin() + index, std::move(layer));
}

// Indexes outside the list are ignored, as are calls made while rendering.
void FxMovie::RemoveLayerAt(int index)
{
    if (RefuseWhileRendering() || index < 0 || index >= int(mLayers.size()))
        return;
    mLayers.erase(mLayers.begin() + index);
}

// The new default layer is appended, so size - 1 is its index and it becomes the only selected
// layer.
void FxMovie::LoadDefaultStartingPoints()
{
    if (RefuseWhileRendering())
        return;
    hackBackSegmentInDisjointLayer = true;
    AddLayer(nullptr);
    SetSelectedLayer(int(mLayers.size()) - 1, false);
}

// ---- Lead-in and lead-out ------------------------------------------------

namespace {
double CurrentFPS(const PreviewHost* view)
{
    // The rate of a video format is always above 0; a missing canvas reads NTSC's.
    return view && view->mTargetFPS > 0 ? view->mTargetFPS : 29.97;
}
} // namespace

void FxMovie::SetLeadInTimeSeconds(double seconds)
{
    if (RefuseWhileRendering())
        return;
    // Seconds are turned into frames at the preview's rate, or at 29.97 without a preview; for
    // example, 2 seconds is about 59.94 frames at that rate. The result is then clamped.
    mLeadInFrames = ClampLead(LeadSeconds::ToFrames(seconds, CurrentFPS(MovieView())));
}

void FxMovie::SetLeadOutTimeSeconds(double seconds)
{
    if (RefuseWhileRendering())
        return;
    mLeadOutFrames = ClampLead(LeadSeconds::ToFrames(seconds, CurrentFPS(MovieView())));
}

void FxMovie::SetLeadFrames(int leadIn, int leadOut)
{
    if (RefuseWhileRendering())
        return;
    // Negative counts become 0 and counts above kMaxLeadFrames become kMaxLeadFrames.
    mLeadInFrames = ClampLead(leadIn);
    mLeadOutFrames = ClampLead(leadOut);
}

// ---- Project data file ---------------------------------------------------

bool FxMovie::HandleSave(UberWriteable& writer)
{
    using namespace XMLToolbox;
    // The Settings tag is written before any layer, which HandleOpen relies on when it takes the
    // first Settings tag in the text.
    writer.WriteLine(MakeXMLEmptyTag(
        xmlTag_Settings(), xmlParam_leadInFrames(), mLeadInFrames, xmlParam_leadOutFrames(), mLeadOutFrames));
    bool ok = true;
    if (hackBackSegmentInDisjointLayer && hackBackLayer)
        ok = hackBackLayer->HandleSave(writer) && ok;
    for (const auto& layer : mLayers)
        ok = layer->HandleSave(writer) && ok;
    return ok;
}

void FxMovie::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    if (RefuseWhileRendering())
        return;
    // The first Settings tag of the text: the document's own, which comes
    // before every layer in the files we write.
    const QString tag = GetXMLTag(text, xmlTag_Settings());
    // Without a Settings tag the current leads are kept.
    if (!tag.isEmpty()) {
        // Leads from a file are frame counts; nonsense is cut to what a render can take.
        mLeadInFrames = ClampLead(RealToInt(Val(GetXMLParamString(tag, xmlParam_leadInFrames(), QString()))));
        mLeadOutFrames = ClampLead(RealToInt(Val(GetXMLParamString(tag, xmlParam_leadOutFrames(), QString()))));
    }
    // Emptied in place: the map key lists this very array.
    mLayers.clear();

    mBackdropReadFromProject = false;
    // pos carries the search position from one Layer region to the next, so each call returns the
    // following layer.
    int pos = 0;
    // With a disjoint background layer, the first Layer region in the text is the background layer
    // and is read into hackBackLayer; the user layers follow.
    QString region = GetXMLTagRegion(text, Layer::xmlTag(), pos, true);
    if (!region.isEmpty() && hackBackSegmentInDisjointLayer && hackBackLayer) {
        const PicturePtr backdrop = hackBackSegment ? hackBackSegment->mFrameBackdrop : nullptr;
        // A changed cacheKey shows that reading the layer put a new image into the backdrop;
        // without a backdrop picture the flag stays false.
        const qint64 before = backdrop ? backdrop->Image().cacheKey() : 0;
        hackBackLayer->HandleOpen(region);
        // The project brought its own map: a later format change must refit
        // it, not put the built-in map in its place.
        mBackdropReadFromProject = backdrop && backdrop->Image().cacheKey() != before;
    }
    for (;;) {
        region = GetXMLTagRegion(text, Layer::xmlTag(), pos, true);
        if (region.isEmpty())
            break;
        // Each user layer is linked to this document through shared_from_this, which again needs a
        // document made by Create.
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(shared_from_this()));
        layer->HandleOpen(region);
        AddLayer(layer);
    }
}

// ---- Memory for drawing --------------------------------------------------

int64_t FxMovie::DrawingBytesPerFrame() const
{
    return DrawingBytes(nullptr);
}

// Without a preview nothing is counted and counted stays false. The frame takes 4 bytes per pixel
// and the overlay room 5 more. For example, 1920 by 1080 is 2,073,600 pixels, giving 8,294,400 +
// 10,368,000 = 18,662,400 bytes plus the largest trip's drawing.
FxMovie::DrawingShares FxMovie::Shares(const VYLabel* leftOut) const
{
    DrawingShares shares;
    const PreviewHost* view = MovieView();
    if (!view)
        return shares;
    shares.counted = true;
    const int64_t frame = int64_t(std::max(view->mTargetWidth, 0)) * std::max(view->mTargetHeight, 0);
    // The overlays of the frames and of the preview are drawn one tile at a
    // time into room of at most the frame's size, however far the routes reach.
    int64_t largestTrip = 0;
    for (const auto& trip : GetAllTripSegments(0, false))
        largestTrip = std::max(largestTrip, trip->LargestLegDrawingBytes());
    shares.rest = frame * 4 + frame * 5 + largestTrip;
    // Labels are gathered from all trips of all layers, disabled ones too. The left-out label is
    // still passed to Count, so its kept entry survives.
    std::vector<const VYLabel*> labels;
    for (const auto& point : GetAllTripSegmentPoints(0, false))
        if (point->mLabel)
            labels.push_back(point->mLabel.get());
    const std::vector<LabelMemoryNeed> needs = Count(labels);
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] != leftOut)
            shares.Add(needs[i]);
    return shares;
}

// Labels already handled in this pass reuse their entry, so a label listed twice is counted once.
// Still-valid entries are moved node by node out of mKeptCounts, and the pointers in each stay
// valid. New labels are counted in one OfEach call, whose results follow the order of counted. The
// swap at the end drops every label not in the list.
std::vector<LabelMemoryNeed> FxMovie::Count(const std::vector<const VYLabel*>& labels) const
{
    // The labels no longer in the project are let go, with their texts; the
    // others keep their counts until their text or font changes, and those
    // counted now are counted together, so that what their fonts share is
    // shaped once. The map's entries stay where they are as it grows and
    // when it is swapped.
    std::unordered_map<const VYLabel*, KeptCount> kept;
    kept.reserve(labels.size());
    std::vector<const KeptCount*> each(labels.size());
    std::vector<KeptCount*> counted;
    std::vector<LabelMemoryNeed::Text> texts;
    for (size_t i = 0; i < labels.size(); ++i) {
        const VYLabel* label = labels[i];
        if (const auto known = kept.find(label); known != kept.end()) {
            each[i] = &known->second;
            continue;
        }
        const QFont font = label->MakeFont(0);
        if (const auto it = mKeptCounts.find(label); it != mKeptCounts.end() && it->second.Holds(*label, font)) {
            each[i] = &kept.insert(mKeptCounts.extract(it)).position->second;
            continue;
        }
        KeptCount& count = kept[label];
        count = { label->mText, font, LabelMemoryNeed::FontsGeneration(), {} };
        each[i] = &count;
        counted.push_back(&count);
        texts.push_back({ label->mText, font });
    }
    const std::vector<LabelMemoryNeed> needs = LabelMemoryNeed::OfEach(texts);
    for (size_t i = 0; i < counted.size(); ++i)
        counted[i]->need = needs[i];
    mKeptCounts.swap(kept);
    std::vector<LabelMemoryNeed> result;
    result.reserve(each.size());
    for (const KeptCount* count : each)
        result.push_back(count->need);
    return result;
}

// operator[] creates an entry for a label seen for the first time. The count is recomputed
// whenever the entry does not hold the label's current text, font and font generation.
LabelMemoryNeed FxMovie::CountOf(const VYLabel& label) const
{
    const QFont font = label.MakeFont(0);
    KeptCount& count = mKeptCounts[&label];
    if (!count.Holds(label, font))
        count = { label.mText, font, LabelMemoryNeed::FontsGeneration(),
            LabelMemoryNeed::Of(label.mText, [&font] { return font; }) };
    return count.need;
}

bool FxMovie::KeptCount::Holds(const VYLabel& label, const QFont& font) const
{
    // While the kept copy shares the label's text, the text is the one
    // counted: a change in place would have given the label a copy of its own.
    return text.constData() == label.mText.constData() && text.size() == label.mText.size() && this->font == font
        && fonts == LabelMemoryNeed::FontsGeneration();
}

// For example, needs with kept 3 MB / making 1 MB and kept 5 MB / making 2 MB add up to kept 16 MB
// and making 2 MB.
void FxMovie::DrawingShares::Add(const LabelMemoryNeed& need)
{
    kept += 2 * need.kept;
    making = std::max(making, need.making);
}

int64_t FxMovie::DrawingBytes(int64_t* labels) const
{
    const DrawingShares shares = Shares(nullptr);
    // The labels' share is what they keep plus the largest one being made, which
    // DrawingBudgetRefusal compares against half the total.
    if (labels)
        *labels = shares.kept + shares.making;
    return shares.Total();
}

QString FxMovie::DrawingBudgetRefusal() const
{
    int64_t labels = 0;
    const int64_t needed = DrawingBytes(&labels);
    // Megabytes are rounded up. For example, 2 GiB plus 1 MiB is reported as 2049 MB against the
    // 2048 MB budget.
    if (needed <= kDrawingBudgetBytes)
        return {};
    constexpr int64_t mb = 1024 * 1024;
    // The labels are named when they take most of it.
    return QStringLiteral("This project cannot be opened: drawing its frames would take about %1 MB of memory, more "
                          "than the %2 MB allowed. %3")
        .arg((needed + mb - 1) / mb)
        .arg(kDrawingBudgetBytes / mb)
        .arg(labels > needed / 2 ? QStringLiteral("Its labels are too long.")
                                 : QStringLiteral("Its trails are too long and wide."));
}

// Without a preview the base class's check is returned. The returned check refers to the label, so
// it may only be called while the label exists. before is the total with the label's current text,
// so a new text is weighed against it.
MovieHost::LabelTextCheck FxMovie::MakeLabelTextCheck(const VYLabel& label) const
{
    const DrawingShares rest = Shares(&label);
    if (!rest.counted)
        return MovieHost::MakeLabelTextCheck(label);
    DrawingShares now = rest;
    now.Add(CountOf(label));
    const int64_t before = now.Total();
    return [rest, before, &label](const QString& text) {
        DrawingShares shares = rest;
        shares.Add(LabelMemoryNeed::Of(text, [&label] { return label.MakeFont(0); }));
        return ChangeRefusal(shares.Total(), before);
    };
}

QString FxMovie::ChangeRefusal(int64_t needed, int64_t bytesBefore)
{
    // A change is refused only when it exceeds the budget and also grows the need. For example, a
    // project already at 2.5 GB may shorten a label to reach 2.4 GB, but may not lengthen one to
    // reach 2.6 GB.
    if (needed <= kDrawingBudgetBytes || needed <= bytesBefore)
        return {};
    constexpr int64_t mb = 1024 * 1024;
    return QStringLiteral("This change to the label cannot be made: drawing the frames would then take about %1 MB of "
                          "memory, more than the %2 MB allowed. The label's text is too long.")
        .arg((needed + mb - 1) / mb)
        .arg(kDrawingBudgetBytes / mb);
}

// Swapping rather than moving leaves read holding this document's old content. Taking from itself,
// or taking while rendering, does nothing.
void FxMovie::TakeProjectFrom(FxMovie& read)
{
    if (RefuseWhileRendering() || &read == this)
        return;
    // Swapped in place: the map key lists this very array.
    mLayers.swap(read.mLayers);
    std::swap(mLeadInFrames, read.mLeadInFrames);
    std::swap(mLeadOutFrames, read.mLeadOutFrames);
    std::swap(hackBackSegmentInDisjointLayer, read.hackBackSegmentInDisjointLayer);
    std::swap(hackBackLayer, read.hackBackLayer);
    std::swap(hackBackSegment, read.hackBackSegment);
    std::swap(mMapKeySegment, read.mMapKeySegment);
    std::swap(mBackdropReadFromProject, read.mBackdropReadFromProject);
    // The labels' counts go with the labels: the count made as the project
    // was read is not made again at the window's first count.
    mKeptCounts.swap(read.mKeptCounts);
    // Each layer reaches its movie, and through it the window, by this link.
    for (FxMovie* movie : { this, &read }) {
        // weak_from_this is only live for documents made by Create. Each side's layers are
        // relinked to the document that now holds them.
        const std::weak_ptr<MovieHost> self = movie->weak_from_this();
        for (const std::shared_ptr<Layer>& layer : movie->mLayers)
            layer->mMovie = self;
        if (movie->hackBackLayer)
            movie->hackBackLayer->mMovie = self;
    }
}

// ---- Output setup --------------------------------------------------------

PicturePtr FxMovie::GetCompressionTestIconImage() const
{
    // Direction 1 searches from the last layer; the first enabled trip found that has an icon
    // supplies the picture.
    for (const auto& trip : GetAllTripSegments(1, true))
        if (trip->mIcon)
            return trip->mIcon->GetImage();
    return nullptr;
}

// Returns null when there is no backdrop or the picture cannot be made.
PicturePtr FxMovie::GetCompressionTestImage() const
{
    const PicturePtr backdrop = hackBackSegment ? hackBackSegment->mFrameBackdrop : nullptr;
    if (!backdrop)
        return nullptr;
    PicturePtr test = Picture::Create(backdrop->Width(), backdrop->Height(), Qt::black);
    if (!test)
        return nullptr;
    QPainter g(&test->Image());
    g.drawImage(0, 0, backdrop->Image());
    if (const PicturePtr icon = GetCompressionTestIconImage()) {
        // The icon is centred in the backdrop. For example, a 64 by 48 icon on 1920 by 1080 is
        // drawn at (928, 516).
        const int x = RealToInt((backdrop->Width() - icon->Width()) / 2.0);
        const int y = RealToInt((backdrop->Height() - icon->Height()) / 2.0);
        g.drawImage(x, y, icon->ToArgb());
    }
    return test;
}

MovieExport::Request FxMovie::ExportRequest(const PreviewHost& view, const Picture& backdrop)
{
    MovieExport::Request request;
    request.mExportType = view.mExportType;
    request.mProjectFolder = mProjectHost ? mProjectHost->GetProjectFolder() : QString();
    request.mWidth = backdrop.Width();
    request.mHeight = backdrop.Height();
    request.mFPS = view.mTargetFPS;
    // The test picture is only made when the export asks for it, and it captures this document.
    request.mTestPicture = [this] {
        const PicturePtr test = GetCompressionTestImage();
        return test ? test->Image() : QImage();
    };
    return request;
}

// ---- Frame loop ----------------------------------------------------------

void FxMovie::DrawFrame(int frame, Picture& picture)
{
    // Backdrop and map key are recorded first, then each enabled layer in list order, so later
    // layers draw over earlier ones.
    const QSize surface = picture.Image().size();
    FrameOps ops;
    if (hackBackSegmentInDisjointLayer) {
        if (hackBackSegment)
            hackBackSegment->RecordFrame(frame, surface, ops);
        if (mMapKeySegment)
            mMapKeySegment->RecordFrame(frame, surface, ops);
    }
    // The count is read again at every step, as nothing may change it meanwhile anyway.
    for (size_t l = 0; l < mLayers.size(); ++l) {
        const std::shared_ptr<Layer> layer = mLayers[l];
        if (!layer || !layer->Enabled())
            continue;
        for (size_t s = 0; s < layer->mSegmentList.size(); ++s)
            if (const std::shared_ptr<LayerSegment> segment = layer->mSegmentList[s])
                segment->RecordFrame(frame, surface, ops);
    }
    // Frames follow one another in the same picture: only what changed since
    // the frame before is drawn again.
    mFrameComposer.Compose(picture.Image(), std::move(ops), &picture);
}

// With no export open this is playback: the frame goes to the window and always succeeds. During
// an export the frame is also shown in the preview, then appended; false stops the loop with
// failure set.
bool FxMovie::AddFrameToMovie(const PicturePtr& frame, QString& failure)
{
    if (!mExport.IsOpen()) {
        // Playback: on screen at the format's rate. An export is never paced.
        if (mProjectHost)
            mProjectHost->PresentPlaybackFrame(frame);
        return true;
    }
    if (PreviewHost* view = MovieView())
        view->ShowFrame(frame);
    return mExport.AppendFrame(frame->Image(), failure);
}

void FxMovie::RenderMovie(bool render)
{
    // A second call while rendering, or a call without a window or preview, does nothing. The flag
    // is only set after these checks.
    if (mRendering || !mProjectHost || !MovieView())
        return;
    const PicturePtr backdrop = hackBackSegment ? hackBackSegment->mFrameBackdrop : nullptr;
    if (!backdrop) {
        Globals::Assert(false, QStringLiteral("RenderMovie: the backdrop has no picture"));
        return;
    }
    const ScopedFlag rendering(mRendering);
    const int total = CalculateMovieFrameCount();
    const PicturePtr picture = Picture::Create(backdrop->Width(), backdrop->Height(), Qt::black);
    if (!picture) {
        ShowUserMessage(QStringLiteral("There is not enough memory to render the movie."));
        return;
    }
    // Without an output nothing is drawn and nothing needs restoring.
    if (render && !mExport.SetupQTTrack(ExportRequest(*MovieView(), *backdrop)))
        return;

    // Lead-in frames have negative numbers. For example, lead-in 30, 100 movie frames and lead-out
    // 30 run i from -30 through 130 inclusive. A preview has no leads and runs 0 through total.
    const int64_t first = -int64_t(GetLeadInFrames(render));
    const int64_t last = int64_t(total) + GetLeadOutFrames(render);
    mProjectHost->RenderProgressShow(render, ClampToInt(std::llabs(first) + last));

    QString failure;
    bool failed = false;
    std::exception_ptr thrown;
    try {
        for (int64_t i = first; i <= last; ++i) {
            const int frame = int(i);
            DrawFrame(frame, *picture);
            if (!AddFrameToMovie(picture, failure)) {
                failed = true;
                break;
            }
            ProjectHost* window = mProjectHost;
            if (!window)
                break;
            // The second argument turns true once i reaches the movie's frame count, that is, for
            // the lead-out frames.
            window->FinishedRenderingFrame(frame, i >= total);
            // Pending events run in here: a Stop, or the window closing.
            window->RenderProgressUpdate();
            // Events run inside RenderProgressUpdate may have detached the window or removed the
            // preview, so both are checked again before they are used.
            PreviewHost* view = MovieView();
            if (!mProjectHost || !view)
                break;
            if (view->mCancelRequested) {
                // On cancel the current frame is reported as the last one before the loop stops.
                mProjectHost->FinishedRenderingFrame(frame, true);
                break;
            }
        }
    } catch (...) {
        // Whatever went wrong, the window gets its controls back and a
        // half-written movie does not stay behind; then the error is reported.
        failed = true;
        thrown = std::current_exception();
    }
    // Cleanup runs before the exception is rethrown and before the failure message is shown, so
    // the window regains its controls first.
    RenderCleanup(failed, failure);
    if (mProjectHost)
        mProjectHost->RenderProgressHide();
    if (thrown)
        std::rethrow_exception(thrown);
    if (!failure.isEmpty())
        ShowUserMessage(failure);
}

// Clears the composer so the next render draws whole frames, refreshes the preview, and clears the
// cancel request so the next render does not stop at once. Close returns the finished output's
// path, which is then revealed.
void FxMovie::RenderCleanup(bool failed, QString& failure)
{
    // The next render starts whole on a picture of its own: the last frame's
    // steps (label layouts, icons) need not stay.
    mFrameComposer.Forget();
    PreviewHost* view = MovieView();
    if (view) {
        view->Update(false);
        view->mCancelRequested = false;
    }
    const QString finished = mExport.Close(failed, failure);
    if (!finished.isEmpty() && view)
        view->RevealFileSoon(finished);
}

} // namespace vy
