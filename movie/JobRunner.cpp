#include "movie/JobRunner.h"

#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "movie/FxMovie.h"
#include "platform/UserMessage.h"

namespace vy {

JobRunner::JobRunner(ProjectHost* window)
    : mMovieEditor(window)
{ }

void JobRunner::Run(int functionID, const QVariantList& arguments)
{
    // One job at a time: a second one started from an event handled inside
    // the first would end by marking the runner idle while the first still runs.
    if (!mMovieEditor || IsRunning())
        return;
    mFunctionID = functionID;
    mArguments = arguments;
    ProjectHost* window = mMovieEditor;
    window->DisableControlsForPlayBack();
    // Runs on every way out of the job, an exception included, so the
    // window never stays disabled and the runner never stays busy.
    struct Restore
    {
        JobRunner& runner;
        ~Restore()
        {
            runner.mFunctionID = 0;
            if (runner.mMovieEditor)
                runner.mMovieEditor->ReEnableControls();
        }
    } restore { *this };
    RunCore();
}

void JobRunner::RunCore()
{
    switch (mFunctionID) {
    case 0:
        break;
    case kRenderMovieJob: {
        const auto movie
            = mMovieEditor ? std::dynamic_pointer_cast<FxMovie>(mMovieEditor->GetMovieDocument()) : nullptr;
        if (movie)
            movie->RenderMovie(!mArguments.isEmpty() && mArguments.first().toBool());
        break;
    }
    default:
        ShowUserMessage(QStringLiteral("Error: UNK-FUN-RUN\nPlease report the error code above, along with a "
                                       "description of what steps you took to generate the error."));
        break;
    }
}

void JobRunner::Stop()
{
    if (!mMovieEditor)
        return;
    if (PreviewHost* view = mMovieEditor->MovieView())
        view->mCancelRequested = true;
}

} // namespace vy
