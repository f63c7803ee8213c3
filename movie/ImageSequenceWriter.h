#pragma once

#include "movie/FrameWriter.h"
#include "platform/FileIdentity.h"

#include <memory>

namespace vy {

class FramePipeline;

// A folder of JPEG pictures "000000.jpg", "000001.jpg", ... at quality 100,
// numbered in the order the frames come. Pictures are compressed and written
// by several worker threads at once, each checked whole once written. When
// picture n cannot be written, the export stops with its number and the
// cause; its partial file is removed, pictures 0 to n - 1 stay and any later
// ones that a worker had already written are removed, so the folder never
// holds a sequence with a gap or a cut-short picture.
class ImageSequenceWriter : public FrameWriter
{
public:
    // The folder must exist (the output setup creates it).
    ImageSequenceWriter(const QString& folder, int width, int height);
    ~ImageSequenceWriter() override;

    bool Open() override;
    bool AppendFrame(const QImage& frame) override;
    bool Finish() override;
    void Cancel() override;

    QString ErrorText() const override { return mError; }
    int ErrorCode() const override { return 0; }
    QString OutputPath() const override { return mFolder; }

    // "000000.jpg" for index 0.
    static QString FileNameForIndex(int64_t index);
    // The number of the picture that could not be written, or -1.
    int64_t FailedIndex() const { return mFailedIndex; }

private:
    void Fail();

    QString mFolder;
    FileIdentity mIdentity;
    int mWidth;
    int mHeight;
    std::unique_ptr<FramePipeline> mPipeline;
    int64_t mFailedIndex = -1;
    bool mDone = false;
    QString mError;
};

} // namespace vy
