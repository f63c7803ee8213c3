/*
 * Runs submitted frames through worker threads and, when a sink is given, hands the results to it
 * in submission order on one sink thread. Submit copies each frame into a pooled buffer and queues
 * a job with the next index, blocking while mCapacity frames are in flight. Workers put results
 * into mReady by index, and SinkLoop takes them strictly in index order. All shared state sits
 * under mMutex. The earliest failing index is recorded and later frames are skipped. Stop, reached
 * through Finish, Abort or the destructor, joins the threads.
 */
#include "movie/FramePipeline.h"

#include <algorithm>
#include <cstring>

namespace vy {

FramePipeline::FramePipeline(int width, int height, int workers, int capacity, WorkFunction work, SinkFunction sink)
    : mWidth(width)
    , mHeight(height)
    , mCapacity(std::max(1, capacity))
    , mWork(std::move(work))
    , mSink(std::move(sink))
{
    workers = std::max(1, workers);
    mWorkers.reserve(workers);
    for (int i = 0; i < workers; ++i)
        mWorkers.emplace_back([this, i] { WorkerLoop(i); });
    // Without a sink, the worker itself releases the in-flight slot after the work.
    if (mSink)
        mSinkThread = std::thread([this] { SinkLoop(); });
}

FramePipeline::~FramePipeline()
{
    Stop(true);
}

int FramePipeline::DefaultWorkerCount(int maximum)
{
    const int cores = int(std::thread::hardware_concurrency());
    // One core stays with the drawing thread.
    return std::clamp(cores - 1, 1, std::max(1, maximum));
}

int FramePipeline::DefaultCapacity(int width, int height, int workers)
{
    constexpr int64_t kBudget = 384ll * 1024 * 1024;
    const int64_t frameBytes = std::max<int64_t>(1, int64_t(width) * height * 4);
    const int64_t byBudget = kBudget / frameBytes;
    // With a 384 MiB budget, 1920 x 1080 frames of 8294400 bytes give 48, clamped to workers + 3,
    // so 10 with 7 workers. The result is never below 2.
    return int(std::clamp<int64_t>(byBudget, 2, int64_t(workers) + 3));
}

bool FramePipeline::Submit(const QImage& frame)
{
    if (frame.width() != mWidth || frame.height() != mHeight) {
        std::lock_guard lock(mMutex);
        // A wrong size fails the pipeline at the index this frame would have had.
        RecordFailure(mSubmitted,
            QStringLiteral("The frame is %1 x %2 pixels instead of %3 x %4.")
                .arg(frame.width())
                .arg(frame.height())
                .arg(mWidth)
                .arg(mHeight));
        return false;
    }
    QImage* buffer = nullptr;
    {
        std::unique_lock lock(mMutex);
        // This also wakes on a failure or a stop, and Submit then returns false.
        mSpaceFree.wait(lock, [this] { return mInFlight < mCapacity || mFailedIndex >= 0 || mStopped; });
        if (mFailedIndex >= 0 || mStopped || mClosing)
            return false;
        if (!mFreeBuffers.empty()) {
            buffer = mFreeBuffers.back();
            mFreeBuffers.pop_back();
        }
        // The frame is counted while locked, so the capacity holds while a new buffer is made
        // below without the lock.
        ++mInFlight;
    }
    if (!buffer) {
        auto image = std::make_unique<QImage>(mWidth, mHeight, QImage::Format_RGB32);
        if (image->isNull()) {
            std::lock_guard lock(mMutex);
            --mInFlight;
            RecordFailure(mSubmitted, QStringLiteral("There is not enough memory for another frame buffer."));
            return false;
        }
        buffer = image.get();
        std::lock_guard lock(mMutex);
        // mBuffers owns every buffer for the pipeline's life. mFreeBuffers and jobs hold plain
        // pointers into it.
        mBuffers.push_back(std::move(image));
    }
    // The copy lets the caller draw the next frame into its picture at once.
    const QImage source = (frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                              || frame.format() == QImage::Format_ARGB32_Premultiplied)
        ? frame
        : frame.convertToFormat(QImage::Format_RGB32);
    const qsizetype lineBytes = qsizetype(mWidth) * 4;
    // Equal strides allow one copy of the whole image; otherwise rows are copied one by one, width
    // x 4 bytes each. ARGB pixels share RGB32's 4-byte layout, so they are copied unconverted.
    if (source.bytesPerLine() == buffer->bytesPerLine()) {
        std::memcpy(buffer->bits(), source.constBits(), size_t(source.bytesPerLine()) * mHeight);
    } else {
        for (int y = 0; y < mHeight; ++y)
            std::memcpy(buffer->scanLine(y), source.constScanLine(y), size_t(lineBytes));
    }
    {
        std::lock_guard lock(mMutex);
        // The index is taken and the job queued under one lock, so jobs queue in index order.
        mJobs.push_back({ mSubmitted, buffer });
        ++mSubmitted;
    }
    mJobReady.notify_one();
    return true;
}

void FramePipeline::WorkerLoop(int worker)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mMutex);
            mJobReady.wait(lock, [this] { return !mJobs.empty() || mClosing; });
            // Only closing with nothing queued ends a worker, so Finish still drains the queue.
            if (mJobs.empty())
                return;
            job = mJobs.front();
            mJobs.pop_front();
            if (mFailedIndex >= 0 && job.index > mFailedIndex) {
                // Frames after a failure are not worked on; the sink still
                // has to step over them.
                mFreeBuffers.push_back(job.buffer);
                if (mSink) {
                    // A null placeholder lets the sink step over this index.
                    mReady.emplace(job.index, nullptr);
                    mResultReady.notify_one();
                } else {
                    --mInFlight;
                    mSpaceFree.notify_all();
                }
                continue;
            }
        }
        QString error;
        ResultPtr result;
        bool ok = true;
        try {
            // The work runs without the lock, and a null result counts as a failure.
            result = mWork(worker, job.index, *job.buffer, error);
            ok = result != nullptr;
        } catch (const std::exception& e) {
            ok = false;
            error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            ok = false;
        }
        std::lock_guard lock(mMutex);
        mFreeBuffers.push_back(job.buffer);
        if (!ok)
            RecordFailure(job.index, error.isEmpty() ? QStringLiteral("A frame could not be processed.") : error);
        if (mSink) {
            mReady.emplace(job.index, ok ? std::move(result) : nullptr);
            mResultReady.notify_one();
        } else {
            --mInFlight;
            mSpaceFree.notify_all();
        }
    }
}

void FramePipeline::SinkLoop()
{
    for (;;) {
        ResultPtr result;
        int64_t index = 0;
        bool deliver = false;
        {
            std::unique_lock lock(mMutex);
            mResultReady.wait(lock, [this] {
                // The sink wakes on an abort, when the next index is ready, or when closing with
                // every submitted index passed.
                return mAborting || mReady.count(mNextSinkIndex) || (mClosing && mNextSinkIndex >= mSubmitted);
            });
            if (mAborting)
                return;
            auto it = mReady.find(mNextSinkIndex);
            if (it == mReady.end())
                return; // closing and everything delivered
            index = it->first;
            result = std::move(it->second);
            mReady.erase(it);
            // Null placeholders are not delivered, and once any failure is recorded no further
            // result is delivered.
            deliver = result && mFailedIndex < 0;
        }
        if (deliver) {
            QString error;
            bool ok = false;
            try {
                ok = mSink(index, std::move(result), error);
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            } catch (...) { }
            if (!ok) {
                std::lock_guard lock(mMutex);
                RecordFailure(index, error.isEmpty() ? QStringLiteral("A frame could not be written.") : error);
            }
        }
        result.reset();
        std::lock_guard lock(mMutex);
        ++mNextSinkIndex;
        // The slot frees only when the sink passes the index, so the capacity also bounds results
        // waiting for the sink.
        --mInFlight;
        mSpaceFree.notify_all();
    }
}

// Called with the mutex held.
void FramePipeline::RecordFailure(int64_t index, const QString& text)
{
    // Keeps the lowest failing index and its text, whatever order the threads report in.
    if (mFailedIndex < 0 || index < mFailedIndex) {
        mFailedIndex = index;
        mErrorText = text;
    }
    mSpaceFree.notify_all();
}

void FramePipeline::Stop(bool abort)
{
    {
        std::lock_guard lock(mMutex);
        if (mStopped)
            return;
        mClosing = true;
        if (abort) {
            mAborting = true;
            for (const Job& job : mJobs)
                mFreeBuffers.push_back(job.buffer);
            mJobs.clear();
        }
    }
    mJobReady.notify_all();
    mResultReady.notify_all();
    // Workers are joined first, so every result is in mReady before the sink drains it when not
    // aborting.
    for (auto& t : mWorkers)
        if (t.joinable())
            t.join();
    if (mSinkThread.joinable()) {
        {
            std::lock_guard lock(mMutex);
            if (abort)
                mAborting = true;
        }
        mResultReady.notify_all();
        mSinkThread.join();
    }
    std::lock_guard lock(mMutex);
    // Set only after all threads are joined. A later Stop returns at once, and Submit refuses.
    mStopped = true;
    mReady.clear();
    mSpaceFree.notify_all();
}

bool FramePipeline::Finish()
{
    Stop(false);
    // Waits until every queued frame has been worked and delivered, then reports whether any
    // failed.
    return !Failed();
}

void FramePipeline::Abort()
{
    Stop(true);
}

bool FramePipeline::Failed() const
{
    std::lock_guard lock(mMutex);
    return mFailedIndex >= 0;
}

QString FramePipeline::ErrorText() const
{
    std::lock_guard lock(mMutex);
    return mErrorText;
}

int64_t FramePipeline::FailedIndex() const
{
    std::lock_guard lock(mMutex);
    return mFailedIndex;
}

} // namespace vy
