#pragma once

#include "platform/Picture.h"

#include <QString>
#include <functional>
#include <memory>

namespace vy {

class FxMovie;
class ProjectReadingHost;
class VideoFormat;
class VideoFormatRegistry;

// Reads a project's text (the root element's content, see ProjectFiles) into
// a movie document of its own and the video format its Format element names,
// so that whoever reads it (a project window) stays exactly as it was until
// the reading has finished and it takes both over. The document sees only the
// package it comes from and a preview of the format's frame.
//
// What the reading finds on the way is told as it comes: a format that is not
// usable in a message (ShowUserMessage), a segment of no known kind in the
// assertion box (Globals::Assert); what stops it is returned in ErrorText.
class ProjectReader
{
public:
    // What the reader of a project holds, which the file may leave out.
    struct Defaults
    {
        // Kept when the file names no format or one that is not usable.
        std::shared_ptr<VideoFormat> mFormat;
        int mLeadInFrames = 0;
        int mLeadOutFrames = 0;
        bool mBackdropWrapsX = false;
        bool mBackdropWrapsY = false;
        // The backdrop a project in that format starts from (the built-in
        // map, or the reader's own map refitted); nullptr, after a message,
        // when none can be had: nothing is read then.
        std::function<PicturePtr(const VideoFormat& format)> mBackdropForFormat;
    };

    // The formats known here: a project's format of such a name is that one.
    explicit ProjectReader(const VideoFormatRegistry& formats);
    ~ProjectReader();
    ProjectReader(const ProjectReader&) = delete;
    ProjectReader& operator=(const ProjectReader&) = delete;

    // Reads the text of the project in the package `folder` (empty for a data
    // file outside any package). False when the project cannot be taken: its
    // reading failed part-way or its frames would take more memory than
    // allowed (ErrorText says so), or it has no backdrop (already told).
    bool Read(const QString& folder, const QString& text, const Defaults& defaults);

    // What was read, until the reader goes; the document to be taken over
    // with FxMovie::TakeProjectFrom.
    const std::shared_ptr<FxMovie>& Document() const { return mDocument; }
    const std::shared_ptr<VideoFormat>& Format() const { return mFormat; }
    // The format is the project's own, made from its numbers: none of that
    // name is known here.
    bool IsNewFormat() const { return mNewFormat; }

    // Why the last Read failed, in plain words; empty when it was told already.
    const QString& ErrorText() const { return mError; }

private:
    std::shared_ptr<VideoFormat> ProjectVideoFormat(const QString& name, const QString& text) const;

    const VideoFormatRegistry& mFormats;
    // Declared before the document, which reaches it, so that it goes after.
    std::unique_ptr<ProjectReadingHost> mHost;
    std::shared_ptr<FxMovie> mDocument;
    std::shared_ptr<VideoFormat> mFormat;
    bool mNewFormat = false;
    QString mError;
};

} // namespace vy
