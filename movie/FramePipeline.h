#pragma once

#include <QImage>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vy {

// Carries finished frames from the drawing thread to worker threads and on to
// one ordered sink, through a fixed ring of frame buffers: the drawing thread
// copies each frame into a free buffer and goes on drawing; workers do the
// slow part (colour conversion, compression, file writing) in parallel; the
// sink sees the results in frame order. At most `capacity` frames are in
// flight, so memory stays bounded however fast the drawing is.
class FramePipeline
{
public:
    // What a worker hands to the sink; writers derive their own.
    struct Result
    {
        virtual ~Result() = default;
    };
    using ResultPtr = std::unique_ptr<Result>;
    // Runs on worker thread `worker` (0 .. workers - 1, for per-worker state).
    // Null with a text in `error` stops the pipeline.
    using WorkFunction = std::function<ResultPtr(int worker, int64_t index, const QImage& frame, QString& error)>;
    // Runs on the one sink thread, in frame order. False with a text stops it.
    using SinkFunction = std::function<bool(int64_t index, ResultPtr result, QString& error)>;

    // Without a sink, the workers' results are dropped (the work is the output).
    FramePipeline(int width, int height, int workers, int capacity, WorkFunction work, SinkFunction sink = {});
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Copies the frame into a free buffer (waiting for one) and queues it.
    // False once any stage failed; the frame is then not taken.
    bool Submit(const QImage& frame);
    // Waits until every queued frame went through all stages. False when a
    // stage failed.
    bool Finish();
    // Drops what is still queued and stops the threads.
    void Abort();

    bool Failed() const;
    QString ErrorText() const;
    // Number of the first frame that failed, or -1.
    int64_t FailedIndex() const;
    int64_t SubmittedCount() const { return mSubmitted; }

    // A ring size that keeps the buffers within a memory budget (frames of
    // 8K x 8K are 256 MB each) but gives every worker a frame in hand.
    static int DefaultCapacity(int width, int height, int workers);
    // Threads available for workers besides the drawing thread.
    static int DefaultWorkerCount(int maximum);

private:
    struct Job
    {
        int64_t index;
        QImage* buffer;
    };

    void WorkerLoop(int worker);
    void SinkLoop();
    void RecordFailure(int64_t index, const QString& text);
    void Stop(bool abort);

    const int mWidth;
    const int mHeight;
    const int mCapacity;
    WorkFunction mWork;
    SinkFunction mSink;

    mutable std::mutex mMutex;
    std::condition_variable mJobReady;
    std::condition_variable mResultReady;
    std::condition_variable mSpaceFree;

    std::vector<std::unique_ptr<QImage>> mBuffers;
    std::vector<QImage*> mFreeBuffers;
    std::deque<Job> mJobs;
    std::map<int64_t, ResultPtr> mReady;
    int64_t mSubmitted = 0;
    int64_t mNextSinkIndex = 0;
    int mInFlight = 0;
    bool mClosing = false;
    bool mAborting = false;
    bool mStopped = false;
    int64_t mFailedIndex = -1;
    QString mErrorText;

    std::vector<std::thread> mWorkers;
    std::thread mSinkThread;
};

} // namespace vy
