/*
 * Checks FramePipeline, which takes 8 x 4 frames, runs a work function on worker threads and
 * passes each result to a sink in submission order. Frames carry their own number in their pixels,
 * so the sink can check that order survives uneven work. Other tests check that the first failing
 * frame stops submission, that a frame of the wrong size is refused, and that Abort drops queued
 * frames.
 */
#include "movie/FramePipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>

using namespace vy;

namespace {
// Carries an int from the work function to the sink through the pipeline's result pointer.
struct Number : FramePipeline::Result
{
    explicit Number(int v)
        : value(v)
    { }
    int value;
};

QImage Frame(int n)
{
    // Format_RGB32 forces alpha to 0xff, so the sink masks with 0xffffff to read the number back.
    QImage image(8, 4, QImage::Format_RGB32);
    // For n below 200 the number sits in the blue channel: Frame(5) has pixel value 0xff000005,
    // which reads back as 5.
    image.fill(QColor::fromRgb(QRgb(n)));
    return image;
}
} // namespace

TEST(FramePipeline, SinkSeesEveryFrameInOrderWithBoundedBuffers)
{
    std::atomic<int> busy { 0 }, peak { 0 };
    std::vector<int> seen;
    FramePipeline pipeline(
        8, 4, 4, 6,
        [&](int, int64_t index, const QImage& frame, QString&) -> FramePipeline::ResultPtr {
            const int now = ++busy;
            int old = peak.load();
            // Raises peak to the highest count of work calls running at the same time, retrying
            // when another worker changed it first.
            while (now > old && !peak.compare_exchange_weak(old, now)) { }
            // Uneven work makes workers finish out of order.
            std::this_thread::sleep_for(std::chrono::microseconds((index * 7919) % 900));
            --busy;
            return std::make_unique<Number>(int(frame.pixel(0, 0) & 0xffffff));
        },
        [&](int64_t, FramePipeline::ResultPtr r, QString&) {
            seen.push_back(static_cast<Number*>(r.get())->value);
            return true;
        });
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(pipeline.Submit(Frame(i)));
    ASSERT_TRUE(pipeline.Finish());
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
    // The third constructor argument, 4, caps how many work calls run at once.
    EXPECT_LE(peak.load(), 4);
}

TEST(FramePipeline, AFailureStopsSubmissionAndKeepsTheFirstFailedFrame)
{
    std::mutex m;
    std::vector<int64_t> sunk;
    FramePipeline pipeline(
        8, 4, 3, 4,
        [&](int, int64_t index, const QImage&, QString& error) -> FramePipeline::ResultPtr {
            // Frame 7 fails with its error text, and the sink is never given frame 7 or any later
            // one.
            if (index == 7) {
                error = "seven";
                return nullptr;
            }
            return std::make_unique<Number>(int(index));
        },
        [&](int64_t index, FramePipeline::ResultPtr, QString&) {
            std::lock_guard lock(m);
            sunk.push_back(index);
            return true;
        });
    bool refused = false;
    // Submission stops at the first refusal, which follows the failure of frame 7.
    for (int i = 0; i < 100 && !refused; ++i)
        refused = !pipeline.Submit(Frame(i));
    EXPECT_FALSE(pipeline.Finish());
    EXPECT_EQ(pipeline.FailedIndex(), 7);
    EXPECT_EQ(pipeline.ErrorText(), "seven");
    for (int64_t i : sunk)
        EXPECT_LT(i, 7);
}

TEST(FramePipeline, AFrameOfTheWrongSizeIsRefused)
{
    FramePipeline pipeline(
        8, 4, 1, 2, [](int, int64_t, const QImage&, QString&) { return std::make_unique<FramePipeline::Result>(); });
    // Width 9 does not match the pipeline's width of 8.
    EXPECT_FALSE(pipeline.Submit(QImage(9, 4, QImage::Format_RGB32)));
    EXPECT_TRUE(pipeline.Failed());
}

TEST(FramePipeline, AbortDropsQueuedFramesAndReturns)
{
    // One worker: frame 0 goes through to the sink; frame 1's work holds the
    // worker until the abort has dropped frames 2 to 7, which the sink
    // thread's end shows (it ends only once an abort has emptied the queue).
    std::mutex m;
    std::condition_variable changed;
    bool delivered = false, holding = false, sinkEnded = false;
    // A thread_local of this type runs its function when the sink thread exits, so sinkEnded shows
    // that the sink thread has ended.
    struct AtThreadEnd
    {
        std::function<void()> run;
        ~AtThreadEnd() { run(); }
    };
    std::atomic<int> worked { 0 };
    FramePipeline pipeline(
        8, 4, 1, 8,
        [&](int, int64_t index, const QImage&, QString&) {
            ++worked;
            if (index == 1) {
                std::unique_lock lock(m);
                holding = true;
                changed.notify_all();
                // Bounded, so that an abort that never comes fails the test rather than hanging it.
                changed.wait_for(lock, std::chrono::seconds(30), [&] { return sinkEnded; });
            }
            return std::make_unique<FramePipeline::Result>();
        },
        [&](int64_t, FramePipeline::ResultPtr, QString&) {
            thread_local AtThreadEnd end { [&] {
                const std::lock_guard lock(m);
                sinkEnded = true;
                changed.notify_all();
            } };
            const std::lock_guard lock(m);
            delivered = true;
            changed.notify_all();
            return true;
        });
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(pipeline.Submit(Frame(i)));
    {
        std::unique_lock lock(m);
        // Frame 0 has reached the sink and the only worker is held inside frame 1.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return delivered && holding; }));
    }
    pipeline.Abort();
    // Read without the lock, because Abort has returned and the sink thread has already ended.
    EXPECT_TRUE(sinkEnded);
    // Only frames 0 and 1 were worked on; frames 2 to 7 were dropped from the queue.
    EXPECT_EQ(worked.load(), 2);
    // After an abort, the pipeline refuses every new frame.
    EXPECT_FALSE(pipeline.Submit(Frame(9)));
}
