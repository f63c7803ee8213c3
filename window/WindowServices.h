#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QMainWindow;
class QWidget;

namespace vy {

class MainWindow;
class VideoFormatRegistry;

// What a project window asks of the application object. The application
// implements it and registers itself with SetWindowServices at start-up; the
// window library never links the application, so there is no cycle, and
// window tests install a fake.
class WindowServices
{
public:
    virtual ~WindowServices() = default;

    // The first free untitled name ("Untitled", "Untitled 2", ...).
    virtual QString FindUniqueWindowName() = 0;
    // The window is closing for good: it leaves the registry and the Window menu.
    virtual void RemoveWindow(MainWindow* window) = 0;
    // A saved or opened package goes to the top of Open Recent.
    virtual void AddRecentItem(const QString& packagePath) = 0;
    // Gives the window its menu bar from the shared definition and binds the
    // window's own handlers by item name.
    using MenuHandler = std::function<bool()>;
    virtual void InstallMenuBar(QMainWindow* window, const QList<QPair<QString, MenuHandler>>& handlers) = 0;
    // The Format menu's custom entries changed.
    virtual void UpdateFormatMenuItems() = 0;
    // The window took another format (or the same again): the Format menu's
    // check mark follows the front window's.
    virtual void VideoFormatChanged(MainWindow* window) { }
    // The application's video formats (built-in and custom).
    virtual VideoFormatRegistry& Formats() = 0;
    // True when a project window other than `except` has the package open.
    virtual bool IsProjectOpenElsewhere(const QString& folder, const QWidget* except) const { return false; }
};

WindowServices* GetWindowServices();
// The application's formats, or a registry of the built-in ones while no
// application is set up (tools and tests that make a window on its own).
VideoFormatRegistry& WindowFormats();
void SetWindowServices(WindowServices* services);

} // namespace vy
