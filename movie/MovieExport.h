#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace vy {

class FrameWriter;
class MovieOutputHost;

// The output of one export at a time: it asks where the frames go (through
// the window's output dialogs), opens the writer for them, takes the frame
// loop's frames and at the end finishes the movie or abandons it. The movie
// document keeps one and hands it what the output is made of; it knows
// nothing of layers or segments.
class MovieExport
{
public:
    MovieExport();
    ~MovieExport();
    MovieExport(const MovieExport&) = delete;
    MovieExport& operator=(const MovieExport&) = delete;

    // The dialogs an export asks through; without them an export cannot start.
    void SetOutputHost(MovieOutputHost* host) { mOutputHost = host; }

    // What an export is made of.
    struct Request
    {
        // The output kind (ExportType).
        int mExportType = 0;
        // The project package, or empty for a project never saved.
        QString mProjectFolder;
        // Frame size and rate of the current video format.
        int mWidth = 0;
        int mHeight = 0;
        double mFPS = 0;
        // The picture the compression dialog shows.
        std::function<QImage()> mTestPicture;
    };

    // Checks the frame size and rate, asks what it must and opens the writer.
    // False when the export must not go on (the user cancelled, or a message
    // was already shown).
    bool SetupQTTrack(const Request& request);
    // True from a successful SetupQTTrack until Close.
    bool IsOpen() const { return mWriter != nullptr; }

    // Hands one frame to the writer; false with the reason once it failed.
    bool AppendFrame(const QImage& frame, QString& failure);

    // Ends the export: a failed one is abandoned (the movie removed, a picture
    // folder keeps the pictures written before), any other is finished. Puts
    // the reason of a failure into an empty `failure`, naming the movie file.
    // The finished movie file to show the user, or empty.
    QString Close(bool failed, QString& failure);

private:
    MovieOutputHost* mOutputHost = nullptr;
    // The output of the export in progress (movie file or picture folder).
    std::unique_ptr<FrameWriter> mWriter;
};

} // namespace vy
