/*
 * Adapts the application object to what the custom-format dialog asks of it, forwarding each call
 * to App. Windows are passed as plain widgets and mapped back to registered project windows
 * through FindWindow. Formats are handed over by name, so a window stores only the name.
 */
#include "app/AppFormatHost.h"

#include "app/App.h"
#include "app/ProjectWindow.h"
#include "movie/VideoFormatRegistry.h"

namespace vy {

VideoFormatRegistry& AppFormatHost::VideoFormats()
{
    return mApp.Formats();
}

void AppFormatHost::UpdateFormatMenuItems()
{
    mApp.UpdateFormatMenuItems();
}

void AppFormatHost::VideoFormatAltered(const QString& oldName, const QString& newName)
{
    mApp.VideoFormatAltered(oldName, newName);
}

QWidget* AppFormatHost::GetTopMainWindow() const
{
    ProjectWindow* window = mApp.GetTopMainWindow();
    return window ? window->Widget() : nullptr;
}

VideoFormatPtr AppFormatHost::GetVideoFormat(QWidget* window) const
{
    const ProjectWindow* project = mApp.FindWindow(window);
    // A widget that is not a registered project window gets the format named NTSC.
    return mApp.Formats().GetNamedVideoFormat(project ? project->GetVideoFormatName() : QStringLiteral("NTSC"));
}

void AppFormatHost::SetVideoFormat(QWidget* window, const VideoFormatPtr& format)
{
    // The record is the registry's own: the window finds it again by its name.
    if (ProjectWindow* project = mApp.FindWindow(window); project && format)
        project->SetVideoFormat(format->Name());
}

} // namespace vy
