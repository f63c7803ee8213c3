#pragma once

#include <QString>

class QWidget;

namespace vy {

class MainWindow;

// What the application object needs of one project window: its registry entry,
// its name, whether it can take an opened project, and the open itself. The
// project window is wrapped in one of these when the application creates it;
// tests give the application plain fakes.
class ProjectWindow
{
public:
    // The application drops the wrapper while the window may still be inside
    // its own close: a wrapper never deletes its window at once (deleteLater,
    // or a window that deletes itself on close).
    virtual ~ProjectWindow() = default;

    // The top-level widget; nullptr once it is gone.
    virtual QWidget* Widget() const = 0;
    // True when this wraps that project window.
    virtual bool Wraps(const MainWindow* window) const = 0;

    // The name without decorations: the untitled name or the package's display name.
    virtual QString CoreWindowName() const = 0;
    // What the Window menu shows for the window.
    virtual QString Title() const = 0;

    virtual bool GetDirtyFlag() const = 0;
    // The project package folder; empty for an untitled window.
    virtual QString GetProjectFolder() const = 0;
    // Empty makes the window untitled; it then asks the application for a free name.
    virtual void SetProjectFolder(const QString& folder) = 0;

    // True while playback or an export runs: nothing may be loaded into it then.
    virtual bool IsBusy() const = 0;

    // Gives a new window the default trip layer of a new project.
    virtual void LoadDefaultStartingPoints() = 0;

    // Loads the root element's content read from a project's data file. The
    // folder is the package (empty for a data file opened on its own). False
    // when the text could not be read; the window is then as it was.
    virtual bool HandleOpen(const QString& folder, const QString& text) = 0;

    // The name of the window's video format, and switching it by name.
    virtual QString GetVideoFormatName() const = 0;
    virtual void SetVideoFormat(const QString& name) = 0;
};

} // namespace vy
