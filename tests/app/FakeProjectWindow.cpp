/*
 * Gives app tests a project window that owns a FakeWindowWidget through a QPointer, takes its name
 * from its folder and records each open request.
 */
#include "tests/app/FakeProjectWindow.h"

#include "app/App.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

namespace vy::test {

// A refused close leaves the window open and registered with the App.
void FakeWindowWidget::closeEvent(QCloseEvent* event)
{
    if (mRefuseClose) {
        event->ignore();
        return;
    }
    event->accept();
    if (App* app = App::Instance())
        app->RemoveWindow(this);
}

FakeProjectWindow::FakeProjectWindow()
    : mWidget(new FakeWindowWidget)
{
    FakeWidget()->resize(200, 100);
}

FakeProjectWindow::~FakeProjectWindow()
{
    // The QPointer is null when the widget is already gone.
    if (mWidget)
        mWidget->deleteLater();
}

void FakeProjectWindow::SetProjectFolder(const QString& folder)
{
    mFolder = folder;
    // With no folder, App::Instance() must exist to supply a unique name; otherwise "/tmp/trip.vy"
    // gives "trip".
    if (folder.isEmpty())
        mCoreWindowName = App::Instance()->FindUniqueWindowName();
    else
        mCoreWindowName = QFileInfo(folder).completeBaseName();
    FakeWidget()->setWindowTitle(mCoreWindowName);
}

bool FakeProjectWindow::HandleOpen(const QString& folder, const QString& text)
{
    // Failed opens are recorded too, but leave the folder, name and dirty flag unchanged.
    mOpenedFolders << folder;
    mOpenedTexts << text;
    if (!mOpenSucceeds)
        return false;
    SetProjectFolder(folder);
    mDirty = false;
    return true;
}

} // namespace vy::test
