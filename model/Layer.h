#pragma once

#include <QString>
#include <memory>
#include <vector>

class QPainter;

namespace vy {

class LayerSegment;
class MovieHost;
class PreviewHost;
class ProjectHost;
class Rect;
class TimeRange;
class UberWriteable;

// One row of the movie's timeline: a named, ordered list of segments with a
// visibility switch and a selection flag. Owned by the movie document (the
// user layers, and the fixed background layer outside that list).
class Layer : public std::enable_shared_from_this<Layer>
{
public:
    // A layer of the movie whose name is made unique among the movie's user layers.
    Layer(const std::weak_ptr<MovieHost>& movie, const QString& name);
    // A layer that takes its name from a file (HandleOpen).
    explicit Layer(const std::weak_ptr<MovieHost>& movie);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The segments in order; the layer owns them.
    std::vector<std::shared_ptr<LayerSegment>> mSegmentList;
    QString mName;
    bool mSelected = false;
    // The movie document that holds the layer (not owning).
    std::weak_ptr<MovieHost> mMovie;

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

    // The movie's project window (the layer's `mMainWindow`); nullptr when gone.
    ProjectHost* GetMainWindow() const;

    void AddSegment(const std::shared_ptr<LayerSegment>& segment);

    // Lets every segment draw its bar into the layer's timeline row.
    void DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange& range);

    // False when a picture of a segment could not be written.
    bool HandleSave(UberWriteable& writer);
    // Reads name, flags and segments from one whole `Layer` element (tags
    // included). Segments are added to those the layer already holds.
    void HandleOpen(const QString& text);

    static QString xmlTag() { return QStringLiteral("Layer"); }
    static QString xmlTag_Settings() { return QStringLiteral("Settings"); }
    static QString xmlParam_name() { return QStringLiteral("name"); }
    static QString xmlParam_selected() { return QStringLiteral("selected"); }
    static QString xmlParam_enabled() { return QStringLiteral("enabled"); }

private:
    // The name, or the first of "name 2", "name 3", ... that no user layer of
    // the movie has, letter case aside.
    QString FindUniqueName(const QString& name) const;

    bool mEnabled = true;
};

} // namespace vy
