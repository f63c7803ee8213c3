/*
 * Runs the output side of one export: SetupQTTrack checks size and rate, then has a
 * MovieOutputSetup ask the host's dialogs and open the writer; AppendFrame passes frames on, and
 * Close finishes or cancels the writer and drops it. Before a successful setup or after Close,
 * AppendFrame accepts frames without writing them.
 */
#include "movie/MovieExport.h"

#include "model/Globals.h"
#include "movie/FrameWriter.h"
#include "movie/ImageSequenceWriter.h"
#include "movie/MovieOutputSetup.h"
#include "movie/VideoFormat.h"
#include "platform/NumberText.h"
#include "platform/UserMessage.h"

#include <QFileInfo>

namespace vy {

MovieExport::MovieExport() = default;

MovieExport::~MovieExport() = default;

bool MovieExport::SetupQTTrack(const Request& request)
{
    if (!mOutputHost) {
        Globals::Assert(false, QStringLiteral("SetupQTTrack: no output dialogs"));
        return false;
    }
    // Sizes and rates from files were checked when read; a render checks again.
    if (!VideoFormat::IsValidSize(request.mWidth, request.mHeight) || !VideoFormat::IsValidFPS(request.mFPS)) {
        ShowUserMessage(QStringLiteral("A movie of %1 x %2 pixels at %3 frames per second cannot be made.")
                            .arg(request.mWidth)
                            .arg(request.mHeight)
                            .arg(RealToText(request.mFPS)));
        return false;
    }
    MovieOutputSetup setup(*mOutputHost);
    setup.mProjectFolder = request.mProjectFolder;
    setup.mWidth = request.mWidth;
    setup.mHeight = request.mHeight;
    setup.mFPS = request.mFPS;
    setup.mTestPicture = request.mTestPicture;
    // Null when the user cancelled or SetupOutput already showed a message.
    mWriter = setup.SetupOutput(request.mExportType);
    return mWriter != nullptr;
}

bool MovieExport::AppendFrame(const QImage& frame, QString& failure)
{
    // With no writer a frame counts as taken, so the frame loop goes on.
    if (!mWriter || mWriter->AppendFrame(frame))
        return true;
    failure = mWriter->ErrorText();
    return false;
}

QString MovieExport::Close(bool failed, QString& failure)
{
    if (!mWriter)
        return {};
    const bool sequence = dynamic_cast<ImageSequenceWriter*>(mWriter.get()) != nullptr;
    // A Stop keeps what was made, like a complete export; a failure removes
    // the movie (a picture folder keeps the pictures written before it).
    const bool finished = failed ? (mWriter->Cancel(), false) : mWriter->Finish();
    // A reason the caller already put in `failure` is kept, not replaced by the writer's.
    if (!finished && failure.isEmpty() && !mWriter->ErrorText().isEmpty())
        failure = mWriter->ErrorText();
    if (!sequence && !failure.isEmpty())
        failure = QStringLiteral("Voyent Zozovo Vor could not write the movie file %1.\n%2")
                      .arg(QFileInfo(mWriter->OutputPath()).fileName(), failure);
    // Read before reset, because the writer and its path go with it; picture folders are never
    // revealed.
    const QString reveal = finished && !sequence ? mWriter->OutputPath() : QString();
    mWriter.reset();
    return reveal;
}

} // namespace vy
