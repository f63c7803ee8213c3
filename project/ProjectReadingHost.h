#pragma once

#include "model/PreviewHost.h"
#include "model/ProjectHost.h"

#include <QString>

namespace vy {

// The project window as a document being read sees it (see ProjectReader):
// the package it comes from and a preview of the project's frame size, and
// nothing else of the window, so the window stays exactly as it was until the
// reading has finished and the document is taken over.
class ProjectReadingHost : public ProjectHost
{
public:
    // A preview that only knows the frame: size, rate and wrapping.
    class FramePreview : public PreviewHost
    {
    public:
        ProjectHost* mHost = nullptr;
        int ViewWidth() const override { return mTargetWidth; }
        int ViewHeight() const override { return mTargetHeight; }
        ProjectHost* GetProjectHost() const override { return mHost; }
        void Update(bool) override { }
        std::shared_ptr<Point> GetCurrentPoint() const override { return nullptr; }
    };

    ProjectReadingHost(const QString& projectFolder, int frameWidth, int frameHeight, double fps)
        : mProjectFolder(projectFolder)
    {
        mPreview.mHost = this;
        mPreview.mTargetWidth = frameWidth;
        mPreview.mTargetHeight = frameHeight;
        mPreview.mTargetFPS = fps;
    }
    ProjectReadingHost(const ProjectReadingHost&) = delete;
    ProjectReadingHost& operator=(const ProjectReadingHost&) = delete;

    FramePreview& Preview() { return mPreview; }

    void SetDirtyFlag(bool) override { }
    QString GetProjectFolder() const override { return mProjectFolder; }
    PreviewHost* MovieView() const override { return const_cast<FramePreview*>(&mPreview); }
    void ChangeInsertPointMode(int) override { }
    void SetMovieLengthText() override { }

private:
    QString mProjectFolder;
    FramePreview mPreview;
};

} // namespace vy
