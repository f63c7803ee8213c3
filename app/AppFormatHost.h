#pragma once

#include "movie/widgets/CustomFormatHost.h"

namespace vy {

class App;

// What the custom-format dialog asks of the application: the registry, the
// Format menu and the project windows, answered by the application object.
class AppFormatHost : public CustomFormatHost
{
public:
    explicit AppFormatHost(App& app)
        : mApp(app)
    { }

    VideoFormatRegistry& VideoFormats() override;
    void UpdateFormatMenuItems() override;
    void VideoFormatAltered(const QString& oldName, const QString& newName) override;
    QWidget* GetTopMainWindow() const override;
    VideoFormatPtr GetVideoFormat(QWidget* window) const override;
    void SetVideoFormat(QWidget* window, const VideoFormatPtr& format) override;

private:
    App& mApp;
};

} // namespace vy
