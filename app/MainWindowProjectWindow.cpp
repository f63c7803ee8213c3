/*
 * Forwards each ProjectWindow call to the MainWindow it created. The window is held by a pointer
 * that turns null once the window is destroyed, so each method first checks it and, when it is
 * gone, gives an empty string or false, or does nothing.
 */
#include "app/MainWindowProjectWindow.h"

#include "movie/FxMovie.h"
#include "window/MainWindow.h"

namespace vy {

MainWindowProjectWindow::MainWindowProjectWindow()
    : mWindow(new MainWindow)
{ }

MainWindowProjectWindow::~MainWindowProjectWindow() = default;

QWidget* MainWindowProjectWindow::Widget() const
{
    return mWindow;
}

QString MainWindowProjectWindow::CoreWindowName() const
{
    // Reads the window's name field directly; the title is the same string.
    return mWindow ? mWindow->mCoreWindowName : QString();
}

QString MainWindowProjectWindow::Title() const
{
    return CoreWindowName();
}

bool MainWindowProjectWindow::GetDirtyFlag() const
{
    return mWindow && mWindow->GetDirtyFlag();
}

QString MainWindowProjectWindow::GetProjectFolder() const
{
    return mWindow ? mWindow->GetProjectFolder() : QString();
}

void MainWindowProjectWindow::SetProjectFolder(const QString& folder)
{
    if (mWindow)
        mWindow->SetProjectFolder(folder);
}

bool MainWindowProjectWindow::IsBusy() const
{
    return mWindow && mWindow->IsJobRunning();
}

void MainWindowProjectWindow::LoadDefaultStartingPoints()
{
    if (!mWindow)
        return;
    // The order matters. The points are loaded first, then the shown movie length is refreshed
    // from them, and only then is the dirty flag cleared, so a new project does not open marked as
    // changed.
    mWindow->Movie()->LoadDefaultStartingPoints();
    mWindow->SetMovieLengthText();
    mWindow->SetDirtyFlag(false);
}

bool MainWindowProjectWindow::HandleOpen(const QString& folder, const QString& text)
{
    // An open is refused while a job is running, and that counts as not handled.
    if (!mWindow || mWindow->IsJobRunning())
        return false;
    return mWindow->HandleOpen(folder, text);
}

QString MainWindowProjectWindow::GetVideoFormatName() const
{
    return mWindow ? mWindow->GetVideoFormatName() : QString();
}

void MainWindowProjectWindow::SetVideoFormat(const QString& name)
{
    if (mWindow)
        mWindow->SetVideoFormat(name);
}

} // namespace vy
