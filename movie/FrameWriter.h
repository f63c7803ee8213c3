#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace vy {

// Where the frames of an export go: a movie file or a folder of numbered
// pictures. The frame loop feeds one without knowing which. Every operation
// reports failure; ErrorText says why in words for the user.
class FrameWriter
{
public:
    virtual ~FrameWriter() = default;

    // Creates the output. False when it cannot be created (nothing is left behind).
    virtual bool Open() = 0;
    // Takes a copy of the frame; the caller may draw into its picture at once.
    // False once the output failed: the export must stop.
    virtual bool AppendFrame(const QImage& frame) = 0;
    // Writes out every frame taken and closes the output. False when it could
    // not be finished; a movie file is then deleted.
    virtual bool Finish() = 0;
    // Abandons the output without finishing it: a movie file is deleted,
    // pictures already written stay.
    virtual void Cancel() = 0;

    virtual QString ErrorText() const = 0;
    // The system error number of a failed Open (EACCES, EBUSY, ...), or 0.
    virtual int ErrorCode() const = 0;
    // The movie file or the picture folder.
    virtual QString OutputPath() const = 0;
};

} // namespace vy
