#pragma once

#include <QString>

namespace vy {

class PreviewHost;

// What the model, the movie document and the editors ask of the project
// window (`MainWindow`). The window widget implements it; tests use a fake.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;

    // Marks the project changed (true) or saved (false).
    virtual void SetDirtyFlag(bool dirty) = 0;
    // The package last saved to or opened from; empty when none.
    virtual QString GetProjectFolder() const = 0;
    // Running numbers of the pictures of one save: "1", "2", ...
    virtual QString GetNextIconFileID() = 0;
    virtual QString GetNextBackgroundFileID() = 0;
    // The window's preview canvas; nullptr while it does not exist.
    virtual PreviewHost* MovieView() const = 0;
};

} // namespace vy
