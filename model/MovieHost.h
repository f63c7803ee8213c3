#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vy {

class BackgroundSegment;
class Layer;
class MapKeySegment;
class PreviewHost;
class ProjectHost;
class VYLabel;

// What the model asks of the movie document (`FxMovie`): its user layers, its
// project window, and the two segments of its fixed background layer.
// FxMovie implements it; model tests use a plain fake.
//
// Layers keep a weak reference to their movie, so the document must be owned
// by a std::shared_ptr before it creates its layers (a two-step creation).
class MovieHost
{
public:
    virtual ~MovieHost() = default;

    // The user layers in timeline order (index 0 is the bottom row). One list
    // for the document's whole life, emptied in place when a project is read,
    // so the map key always lists the current layers. The background layer is
    // never in it.
    virtual const std::vector<std::shared_ptr<Layer>>& Layers() const = 0;

    // The project window that owns the document; nullptr once it is gone.
    virtual ProjectHost* GetProjectHost() const = 0;

    // The document's one backdrop segment and one map key (never replaced).
    virtual std::shared_ptr<BackgroundSegment> GetBackgroundSegment() const = 0;
    virtual std::shared_ptr<MapKeySegment> GetMapKeySegment() const = 0;

    // Most memory drawing one frame may take. A document that counts nothing
    // refuses nothing.
    virtual int64_t DrawingBytesPerFrame() const { return 0; }
    // For the texts one label may take in turn (a drag over its editor, at
    // each place it moves to; a key or a change of style): the message
    // refusing the label holding each, in the style the label has when it is
    // asked, where drawing would then need more than allowed and more than
    // with the label as it is now; empty where it may. The rest of the
    // document is counted once, here, and each text by itself. The label must
    // outlive what is returned, and the rest of the document stay as it is.
    using LabelTextCheck = std::function<QString(const QString& text)>;
    virtual LabelTextCheck MakeLabelTextCheck(const VYLabel& label) const
    {
        return [](const QString&) { return QString(); };
    }

    // The window's preview canvas, or nullptr (no window, or no canvas yet).
    PreviewHost* MovieView() const;
};

} // namespace vy
