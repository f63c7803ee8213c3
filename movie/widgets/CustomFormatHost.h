#pragma once

#include "movie/VideoFormat.h"

#include <QString>

class QWidget;

namespace vy {

class VideoFormatRegistry;

// What the custom-format dialog asks of the application object: its registry
// of video formats, the Format menu entries that mirror it, and the project
// windows. The application implements it; tests use a fake.
class CustomFormatHost
{
public:
    virtual ~CustomFormatHost() = default;

    virtual VideoFormatRegistry& VideoFormats() = 0;
    // Rebuilds the custom entries of the Format menu and its two submenus.
    virtual void UpdateFormatMenuItems() = 0;
    // Switches every open project window whose format has the old name to the
    // new name (also when the two are equal: the window applies the changed size).
    virtual void VideoFormatAltered(const QString& oldName, const QString& newName) = 0;

    // The front-most project window, or nullptr when none is open.
    virtual QWidget* GetTopMainWindow() const = 0;
    // A project window's current format (never null), and applying a format
    // to it, which marks the window changed.
    virtual VideoFormatPtr GetVideoFormat(QWidget* window) const = 0;
    virtual void SetVideoFormat(QWidget* window, const VideoFormatPtr& format) = 0;
};

} // namespace vy
