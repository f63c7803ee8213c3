#include "movie/ImageSequenceWriter.h"

#include "movie/FramePipeline.h"
#include "platform/CheckedFile.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace vy {

ImageSequenceWriter::ImageSequenceWriter(const QString& folder, int width, int height)
    : mFolder(folder)
    , mWidth(width)
    , mHeight(height)
{ }

ImageSequenceWriter::~ImageSequenceWriter()
{
    if (mPipeline)
        mPipeline->Abort();
}

QString ImageSequenceWriter::FileNameForIndex(int64_t index)
{
    return FormatZeros6(index) + QStringLiteral(".jpg");
}

bool ImageSequenceWriter::Open()
{
    const QFileInfo info(mFolder);
    if (!info.isDir()) {
        mError = QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(mFolder));
        return false;
    }
    if (mWidth <= 0 || mHeight <= 0) {
        mError = QStringLiteral("The frame size is not valid.");
        return false;
    }
    // Loads the image plugins here, once, rather than in several workers at once.
    if (!QImageWriter::supportedImageFormats().contains("jpg")) {
        mError = QStringLiteral("This system cannot write JPEG pictures.");
        return false;
    }
    const QDir dir(mFolder);
    const int workers = FramePipeline::DefaultWorkerCount(16);
    mIdentity = FileIdentity::Of(mFolder);
    auto work = [dir](int, int64_t index, const QImage& image, QString& error) -> FramePipeline::ResultPtr {
        // The JPEG writer can report success for a file the disk cut short;
        // the checked file decides, and removes a frame that is not whole.
        CheckedFile file(dir.filePath(FileNameForIndex(index)), CheckedFile::Mode::Direct);
        QString why;
        if (file.Open()) {
            QImageWriter writer(&file, "jpg");
            writer.setQuality(100);
            if (writer.write(image) && file.Finish())
                return std::make_unique<FramePipeline::Result>();
            why = file.Failed() ? file.ErrorText() : writer.errorString();
            file.Discard();
        } else {
            why = file.ErrorText();
        }
        error = QStringLiteral("Failed to save frame ") + FormatHash(double(index)) + QStringLiteral("\n") + why
            + QLatin1Char('.');
        return nullptr;
    };
    mPipeline = std::make_unique<FramePipeline>(
        mWidth, mHeight, workers, FramePipeline::DefaultCapacity(mWidth, mHeight, workers), std::move(work));
    return true;
}

bool ImageSequenceWriter::AppendFrame(const QImage& frame)
{
    if (!mPipeline || mDone) {
        mError = QStringLiteral("The image sequence is not open.");
        return false;
    }
    if (!mPipeline->Submit(frame)) {
        Fail();
        return false;
    }
    return true;
}

void ImageSequenceWriter::Fail()
{
    // Drain rather than drop: the pictures before the failed one are still written.
    mPipeline->Finish();
    mFailedIndex = mPipeline->FailedIndex();
    mError = mPipeline->ErrorText();
    // Workers run ahead of a failure: pictures after the failed one would
    // leave a gap in the sequence.
    if (mFailedIndex >= 0) {
        const QDir dir(mFolder);
        for (int64_t i = mFailedIndex + 1; i < mPipeline->SubmittedCount(); ++i)
            QFile::remove(dir.filePath(FileNameForIndex(i)));
    }
    mDone = true;
}

bool ImageSequenceWriter::Finish()
{
    if (!mPipeline || mDone) {
        if (mError.isEmpty())
            mError = QStringLiteral("The image sequence is not open.");
        return false;
    }
    if (!mPipeline->Finish()) {
        Fail();
        return false;
    }
    mDone = true;
    // Pictures written into a folder that was removed meanwhile are gone with it.
    if (const auto status = mIdentity.Check(mFolder); status != FileIdentity::Status::Same) {
        mError = QStringLiteral("The pictures could not be kept.\n")
            + mIdentity.Explain(status, mFolder, QStringLiteral("folder")) + QLatin1Char('.');
        return false;
    }
    return true;
}

void ImageSequenceWriter::Cancel()
{
    if (mPipeline && !mDone) {
        mPipeline->Abort();
        mDone = true;
    }
}

} // namespace vy
