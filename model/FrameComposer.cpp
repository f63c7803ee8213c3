#include "model/FrameComposer.h"

#include "model/FrameCanvas.h"

#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace vy {

namespace {

// How far ahead a step is looked for among the last picture's steps when the
// next one in order differs (steps added or taken away in between).
constexpr size_t kLookAhead = 32;

bool Same(const FrameOp& a, const FrameOp& b)
{
    return &a == &b || a.Key() == b.Key();
}

int64_t Area(const QRegion& region)
{
    int64_t area = 0;
    for (const QRect& r : region)
        area += int64_t(r.width()) * r.height();
    return area;
}

// Disjoint boxes of a region built from many rectangles at once: the
// rectangles are sorted by rows and united band by band, which keeps each
// union small.
QRegion Union(std::vector<QRect>& rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    QRegion region;
    QRegion band;
    int bandBottom = INT32_MIN;
    for (const QRect& r : rects) {
        if (r.top() > bandBottom) {
            region += band;
            band = QRegion();
        }
        band += r;
        bandBottom = std::max(bandBottom, r.bottom());
    }
    region += band;
    return region;
}

// Preparation held at once while steps wait to be drawn.
constexpr int64_t kPrepareBatchBytes = int64_t(64) * 1024 * 1024;
// Below this much work a batch is prepared on the drawing thread: handing
// out work costs more.
constexpr int64_t kParallelFromBytes = 256 * 1024;

// Prepares the steps with the pool's free threads and this one.
void PrepareAll(const std::vector<FrameOp*>& steps)
{
    std::atomic<size_t> next { 0 };
    const auto work = [&] {
        for (size_t i = next++; i < steps.size(); i = next++) {
            try {
                steps[i]->Prepare();
            } catch (...) {
                // Left for the drawing, which makes what it needs itself.
            }
        }
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    int helpers = 0;
    QSemaphore done;
    if (pool && !pool->contains(QThread::currentThread())) {
        const int wanted = std::min<int>(int(steps.size()) - 1, pool->maxThreadCount());
        for (int i = 0; i < wanted; ++i) {
            if (!pool->tryStart([&] {
                    work();
                    done.release();
                }))
                break;
            ++helpers;
        }
    }
    work();
    done.acquire(helpers);
}

} // namespace

void FrameComposer::DrawSteps(
    FrameCanvas& canvas, const std::vector<FrameOp*>& steps, const std::vector<QRegion>* clips)
{
    size_t prepared = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i == prepared) {
            // The next batch of steps with work ahead of them, within the
            // memory they may hold at once.
            std::vector<FrameOp*> batch;
            int64_t bytes = 0;
            size_t j = i;
            for (; j < steps.size(); ++j) {
                const int64_t need = steps[j]->PrepareBytes();
                if (need <= 0)
                    continue;
                if (!batch.empty() && bytes + need > kPrepareBatchBytes)
                    break;
                batch.push_back(steps[j]);
                bytes += need;
            }
            prepared = j;
            if (batch.size() > 1 && bytes >= kParallelFromBytes)
                PrepareAll(batch);
        }
        steps[i]->Draw(canvas, clips ? &(*clips)[i] : nullptr);
    }
}

void FrameComposer::DrawAll(QImage& surface, const FrameOps& ops, Picture* picture)
{
    FrameCanvas canvas(surface, picture);
    std::vector<FrameOp*> steps;
    steps.reserve(ops.size());
    for (const FrameOpPtr& op : ops)
        if (op)
            steps.push_back(op.get());
    DrawSteps(canvas, steps, nullptr);
}

void FrameComposer::Forget()
{
    mLast.clear();
    mSurfaceKey = 0;
    mSurfaceBits = nullptr;
    mSurfaceSize = QSize();
}

void FrameComposer::TakeOver(const FrameComposer& other, const QImage& otherSurface, QImage& surface)
{
    if (!other.SurfaceUnchanged(otherSurface) || otherSurface.size() != surface.size()
        || otherSurface.format() != surface.format()) {
        Forget();
        return;
    }
    for (int y = 0; y < surface.height(); ++y)
        std::memcpy(surface.scanLine(y), otherSurface.constScanLine(y), size_t(surface.bytesPerLine()));
    Keep(surface, other.mLast);
}

bool FrameComposer::SurfaceUnchanged(const QImage& surface) const
{
    // Any writing access to an image changes its cache key.
    return !mLast.empty() && surface.cacheKey() == mSurfaceKey && surface.constBits() == mSurfaceBits
        && surface.size() == mSurfaceSize;
}

void FrameComposer::Keep(const QImage& surface, FrameOps ops)
{
    mLast = std::move(ops);
    mSurfaceKey = surface.cacheKey();
    mSurfaceBits = surface.constBits();
    mSurfaceSize = surface.size();
}

void FrameComposer::Compose(QImage& surface, FrameOps ops, Picture* picture)
{
    ops.erase(std::remove(ops.begin(), ops.end(), nullptr), ops.end());
    const QRect whole = surface.rect();
    const auto drawWhole = [&] {
        DrawAll(surface, ops, picture);
        mDrewWhole = true;
        Keep(surface, std::move(ops));
    };
    const bool backdropKept
        = !ops.empty() && ops.front()->CoversSurface() && !mLast.empty() && Same(*ops.front(), *mLast.front());
    if (!backdropKept || !SurfaceUnchanged(surface)) {
        drawWhole();
        return;
    }

    // Pair the steps with the last picture's, in order; what is left on either
    // side is where the picture changes.
    std::vector<char> oldMatched(mLast.size(), 0);
    std::vector<QRect> changed;
    size_t next = 0;
    for (const FrameOpPtr& op : ops) {
        size_t found = mLast.size();
        for (size_t j = next; j < mLast.size() && j < next + kLookAhead; ++j)
            if (Same(*mLast[j], *op)) {
                found = j;
                break;
            }
        if (found == mLast.size()) {
            changed.insert(changed.end(), op->Bounds().begin(), op->Bounds().end());
            continue;
        }
        oldMatched[found] = 1;
        next = found + 1;
    }
    for (size_t j = 0; j < mLast.size(); ++j)
        if (!oldMatched[j])
            changed.insert(changed.end(), mLast[j]->Bounds().begin(), mLast[j]->Bounds().end());
    for (QRect& r : changed)
        r = r.intersected(whole);
    changed.erase(
        std::remove_if(changed.begin(), changed.end(), [](const QRect& r) { return r.isEmpty(); }), changed.end());

    const QRegion damage = Union(changed);
    mDrewWhole = false;
    if (damage.isEmpty()) {
        Keep(surface, std::move(ops));
        return;
    }
    // Much of the picture changed: drawing it whole costs less than clipping.
    if (Area(damage) * 2 > int64_t(whole.width()) * whole.height()) {
        drawWhole();
        return;
    }
    const QRect reach = damage.boundingRect();
    {
        std::vector<FrameOp*> steps;
        std::vector<QRegion> clips;
        for (const FrameOpPtr& op : ops) {
            if (!op->BoundingRect().intersects(reach))
                continue;
            QRegion clip;
            for (const QRect& box : op->Bounds())
                if (box.intersects(reach))
                    clip += damage.intersected(box);
            if (!clip.isEmpty()) {
                steps.push_back(op.get());
                clips.push_back(std::move(clip));
            }
        }
        FrameCanvas canvas(surface, picture);
        DrawSteps(canvas, steps, &clips);
    }
    Keep(surface, std::move(ops));
}

} // namespace vy
