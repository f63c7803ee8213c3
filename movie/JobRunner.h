#pragma once

#include <QVariant>
#include <QVariantList>

namespace vy {

class ProjectHost;

// The job runner of a project window. It runs one job at a time, inline on
// the calling (event-loop) thread, with the window's controls disabled;
// Run returns when the job is done. Job 1 is the window's movie document's
// frame loop, with the render flag as its one argument.
class JobRunner
{
public:
    explicit JobRunner(ProjectHost* window);

    static constexpr int kRenderMovieJob = 1;

    // Runs the job. However the job ends, even by an exception (which then
    // passes on to the caller), the runner is idle again and the window's
    // controls are enabled. Refused while a job runs.
    void Run(int functionID, const QVariantList& arguments);
    // True while a job runs.
    bool IsRunning() const { return mFunctionID != 0; }
    // Asks the running frame loop to end after its current frame.
    void Stop();

private:
    void RunCore();

    int mFunctionID = 0;
    QVariantList mArguments;
    ProjectHost* mMovieEditor;
};

} // namespace vy
