/*
 * Adapts one MainWindow to the ProjectWindow interface the application uses. It creates the window
 * and keeps it through a pointer that turns null when the window is destroyed.
 */
#pragma once

#include "app/ProjectWindow.h"

#include "window/MainWindow.h"

#include <QPointer>

namespace vy {

// The application's view of one real project window.
class MainWindowProjectWindow : public ProjectWindow
{
public:
    // Makes a new project window (not yet shown).
    MainWindowProjectWindow();
    // A QPointer does not own its object, so destroying this wrapper leaves the MainWindow alone.
    ~MainWindowProjectWindow() override;

    MainWindow* Window() const { return mWindow; }

    QWidget* Widget() const override;
    // A null argument never matches, even after the wrapped window is gone.
    bool Wraps(const MainWindow* window) const override { return window && window == mWindow; }
    QString CoreWindowName() const override;
    QString Title() const override;
    bool GetDirtyFlag() const override;
    QString GetProjectFolder() const override;
    void SetProjectFolder(const QString& folder) override;
    bool IsBusy() const override;
    void LoadDefaultStartingPoints() override;
    bool HandleOpen(const QString& folder, const QString& text) override;
    QString GetVideoFormatName() const override;
    void SetVideoFormat(const QString& name) override;

private:
    // Becomes null once the MainWindow is destroyed; every forwarding method checks it.
    QPointer<MainWindow> mWindow;
};

} // namespace vy
