#pragma once

#include "model/FrameComposer.h"
#include "model/LabelMemoryNeed.h"
#include "model/MovieHost.h"
#include "movie/MovieExport.h"
#include "platform/Dictionary.h"
#include "platform/Picture.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vy {

class BackgroundSegment;
class Layer;
class LayerSegment;
class MapKeySegment;
class Point;
class PreviewHost;
class ProjectHost;
class TripSegment;
class UberWriteable;

// The movie document of one project window: the user layers, the fixed
// background layer (backdrop and map key), the lead-in and lead-out, the
// queries the views ask, and the frame loop that plays the movie in the
// preview or exports it through its MovieExport.
//
// Made with Create (layers keep a weak reference to their movie). The window
// that owns it detaches itself (SetProjectHost(nullptr)) before it goes.
class FxMovie : public MovieHost, public std::enable_shared_from_this<FxMovie>
{
public:
    static std::shared_ptr<FxMovie> Create(ProjectHost* window);
    ~FxMovie() override;
    FxMovie(const FxMovie&) = delete;
    FxMovie& operator=(const FxMovie&) = delete;

    // Leads longer than an hour at the highest frame rate are cut to it.
    static constexpr int kMaxLeadFrames = 3600 * 240;

    // MovieHost.
    const std::vector<std::shared_ptr<Layer>>& Layers() const override { return mLayers; }
    ProjectHost* GetProjectHost() const override { return mProjectHost; }
    std::shared_ptr<BackgroundSegment> GetBackgroundSegment() const override { return hackBackSegment; }
    std::shared_ptr<MapKeySegment> GetMapKeySegment() const override { return mMapKeySegment; }

    // The fixed background layer ("Background Layer", the layer of the
    // backdrop segment and then the map key, never among Layers()) is drawn
    // under every frame and saved before the user layers.
    bool HasDisjointBackgroundLayer() const { return hackBackSegmentInDisjointLayer; }

    // The project window the document reports to, or a stand-in for it (a
    // save's); nullptr detaches it.
    void SetProjectHost(ProjectHost* host) { mProjectHost = host; }
    // Where an export's frames go; its output dialogs are set there.
    MovieExport& Export() { return mExport; }

    // The frame loop: a preview (render false) of frames 0 to the last into
    // the canvas, or an export (render true) of the lead-in, the movie and
    // the lead-out to the output kind the canvas holds, through Export().
    // Returns when done.
    void RenderMovie(bool render);
    // True while the frame loop runs; the model must not change meanwhile.
    bool IsRendering() const { return mRendering; }

    // Most memory drawing one frame may take: the frame, the room its
    // overlays are drawn in one tile at a time (a frame's colour and mask), the
    // largest trail and vehicle of any one trip, and the labels' shaped text
    // (kept at frame and at preview scale) with the shaping of the largest.
    // Counted per frame, whatever the number of trips or how far their routes reach.
    int64_t DrawingBytesPerFrame() const override;
    // A project whose frames would need more than this is not opened.
    static constexpr int64_t kDrawingBudgetBytes = int64_t(2) * 1024 * 1024 * 1024;
    // The message refusing such a project; empty when it fits.
    QString DrawingBudgetRefusal() const;
    // A label's text is refused where drawing would then need more than the
    // budget and more than with the label as it is.
    LabelTextCheck MakeLabelTextCheck(const VYLabel& label) const override;

    // Frame counts.
    int CalculateMovieFrameCount();
    int GetTotalFrameCount();

    // Selection.
    void SetSelectedLayer(int index, bool force);
    bool IsLayerSelected(int index) const;
    int GetSelectionCount() const;
    int GetFirstSelectedLayer() const;

    // Collecting queries (new arrays of the document's own objects).
    // direction 0: first layer to last; any other value: last to first.
    std::vector<std::shared_ptr<LayerSegment>> GetSelectedLayerSegments(bool enabledOnly) const;
    std::shared_ptr<TripSegment> GetCurrentTripSegment() const;
    std::vector<std::shared_ptr<TripSegment>> GetAllTripSegments(int direction, bool enabledOnly) const;
    std::vector<std::shared_ptr<LayerSegment>> GetAllLayerSegments(bool enabledOnly) const;
    std::vector<std::shared_ptr<Point>> GetAllTripSegmentPoints(int direction, bool enabledOnly) const;
    std::vector<std::shared_ptr<Point>> GetSelectedTripSegmentPoints(bool enabledOnly) const;
    static std::vector<std::shared_ptr<Point>> MergePointArrays(
        const std::vector<std::shared_ptr<Point>>& first, const std::vector<std::shared_ptr<Point>>& second);
    // Frames where legs begin or end: of the selected trip, and of the others.
    void GetLegEndPoints(const DictionaryPtr& selectedLegEndPoints, const DictionaryPtr& otherLegEndPoints) const;

    // Layers.
    // A null layer inserts a default one ("Voyent Layer" with a two-point
    // trip). index -1 appends; indexes beyond the list append too.
    void InsertLayer(std::shared_ptr<Layer> layer, int index);
    void AddLayer(std::shared_ptr<Layer> layer) { InsertLayer(std::move(layer), -1); }
    // Takes the layer at index out of the list (the timeline's remove, clear
    // and reorder commands); nothing for an index outside it.
    void RemoveLayerAt(int index);
    // The content of a new project: one default layer, selected.
    void LoadDefaultStartingPoints();

    // Lead-in and lead-out, kept in frames; seconds at the canvas's rate, to the nearest frame.
    void SetLeadInTimeSeconds(double seconds);
    void SetLeadOutTimeSeconds(double seconds);
    int GetLeadInFrames(bool leadFrames) const { return leadFrames ? mLeadInFrames : 0; }
    int GetLeadOutFrames(bool leadFrames) const { return leadFrames ? mLeadOutFrames : 0; }
    // Sets the frame counts directly, clamped to 0 .. kMaxLeadFrames.
    void SetLeadFrames(int leadIn, int leadOut);

    // The document's share of the project data file. False when a picture
    // of a segment could not be written (the save must then fail).
    bool HandleSave(UberWriteable& writer);
    void HandleOpen(const QString& text);
    // The last HandleOpen put a picture of the project's own into the backdrop.
    bool BackdropReadFromProject() const { return mBackdropReadFromProject; }
    // Opening reads a project into a document of its own; once that reading
    // has finished, the window's document takes over all it read (layers,
    // leads, the background layer with backdrop and map key), and `read` is
    // left with this document's old content, to be dropped with it.
    void TakeProjectFrom(FxMovie& read);
    static QString xmlTag_Settings() { return QStringLiteral("Settings"); }
    static QString xmlParam_leadInFrames() { return QStringLiteral("leadInFrames"); }
    static QString xmlParam_leadOutFrames() { return QStringLiteral("leadOutFrames"); }

    // The backdrop with, in its middle, the icon of the last enabled layer's
    // first trip that has one: what the compression dialog shows.
    PicturePtr GetCompressionTestImage() const;
    PicturePtr GetCompressionTestIconImage() const;

    // Only Create makes one.
    struct Token
    {
    };
    explicit FxMovie(Token);

    // Draws one frame of the movie into the picture as the frame loop does:
    // backdrop, map key, then every segment of the enabled layers. Drawn
    // over the frame before in the same picture, only what changed since is
    // drawn again.
    void DrawFrame(int frame, Picture& picture);
    // What the last DrawFrame drew (whole, or in part), for tests and measurements.
    const FrameComposer& GetFrameComposer() const { return mFrameComposer; }

private:
    // What an export of the document at the canvas's format is made of.
    MovieExport::Request ExportRequest(const PreviewHost& view, const Picture& backdrop);
    bool AddFrameToMovie(const PicturePtr& frame, QString& failure);
    void RenderCleanup(bool failed, QString& failure);
    // A job runs: the model stays as it is (reported to the caller as false).
    bool RefuseWhileRendering() const;
    // DrawingBytesPerFrame, with the share of the labels' text.
    int64_t DrawingBytes(int64_t* labels) const;
    // DrawingBytesPerFrame in its shares: all but the labels' text, and the
    // labels' text kept and made.
    struct DrawingShares
    {
        bool counted = false; // false: no view, nothing is counted
        int64_t rest = 0;
        int64_t kept = 0;
        int64_t making = 0;
        // A label's text: it keeps a layout at frame scale and one at
        // preview scale; one layout is made at a time.
        void Add(const LabelMemoryNeed& need);
        int64_t Total() const { return rest + kept + making; }
    };
    // The shares with every label but the one left out (none: all).
    DrawingShares Shares(const VYLabel* leftOut) const;
    // A label's count, kept until its text or its font changes: a key in
    // the label editor, which counts the rest of the project, then costs
    // what it costs in a small project.
    LabelMemoryNeed CountOf(const VYLabel& label) const;
    // Keeps the counts of these labels, the project's: those kept that
    // still hold, and the others counted together; lets go of the rest.
    // The count of each, in their order.
    std::vector<LabelMemoryNeed> Count(const std::vector<const VYLabel*>& labels) const;
    struct KeptCount
    {
        // Shares the label's text: a text changed in place no longer does.
        QString text;
        QFont font;
        uint64_t fonts = 0; // LabelMemoryNeed::FontsGeneration
        LabelMemoryNeed need;
        // Whether it is the count of the label, of that font, as it is now.
        bool Holds(const VYLabel& label, const QFont& font) const;
    };
    // Of the labels the last count found in the project. Taken over with the
    // project it counts (TakeProjectFrom), so the count made as a project is
    // read serves the window it opens in.
    mutable std::unordered_map<const VYLabel*, KeptCount> mKeptCounts;
    // The refusal of a label change after which drawing needs that many bytes.
    static QString ChangeRefusal(int64_t needed, int64_t bytesBefore);

    std::vector<std::shared_ptr<Layer>> mLayers;
    ProjectHost* mProjectHost = nullptr;
    // The fixed background layer and its two segments, made by Create and
    // never replaced but by TakeProjectFrom.
    bool hackBackSegmentInDisjointLayer = true;
    std::shared_ptr<Layer> hackBackLayer;
    std::shared_ptr<BackgroundSegment> hackBackSegment;
    std::shared_ptr<MapKeySegment> mMapKeySegment;
    int mLeadInFrames = 0;
    int mLeadOutFrames = 0;
    // The output of an export while one runs.
    MovieExport mExport;
    // Draws each frame of the frame loop over the one before.
    FrameComposer mFrameComposer;
    bool mRendering = false;
    bool mBackdropReadFromProject = false;
};

} // namespace vy
