#pragma once

#include <QByteArray>
#include <QRect>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace vy {

class FrameCanvas;

// One step of drawing a picture (a movie frame or the preview): a backdrop, a
// pass of a trip's overlay, a label, a point's mark. A picture is a list of
// steps drawn in order. Each step says what it draws in a key, two steps with
// equal keys drawing the same pixels over the same picture, and where it can
// draw in its bounds, so FrameComposer can draw again only where the list
// changed since the last picture.
//
// Steps are made for one picture and not changed afterwards; they may be
// kept and handed out again for a later picture that draws the same.
class FrameOp
{
public:
    virtual ~FrameOp() = default;
    FrameOp(const FrameOp&) = delete;
    FrameOp& operator=(const FrameOp&) = delete;

    const QByteArray& Key() const { return mKey; }
    // Boxes, in the picture's pixels, holding every pixel the step may change.
    const std::vector<QRect>& Bounds() const { return mBounds; }
    const QRect& BoundingRect() const { return mBoundingRect; }
    // The step sets every pixel of the picture whatever was there (a backdrop).
    bool CoversSurface() const { return mCovers; }
    // Draws the step, only inside clip when one is given (within the picture).
    virtual void Draw(FrameCanvas& canvas, const QRegion* clip) = 0;
    // Work a step can do ahead of drawing, on any thread and apart from the
    // picture (making the pictures it pastes), and the bytes it then holds
    // until it is drawn; 0 when there is none.
    virtual int64_t PrepareBytes() const { return 0; }
    virtual void Prepare() { }

    // Builds a key from the values that decide a step's pixels.
    class KeyWriter
    {
    public:
        explicit KeyWriter(char kind) { mBytes.append(kind); }
        KeyWriter& Add(int64_t v) { return Raw(&v, sizeof v); }
        KeyWriter& Add(int v) { return Add(int64_t(v)); }
        KeyWriter& Add(unsigned v) { return Add(int64_t(v)); }
        KeyWriter& Add(bool v) { return Add(int64_t(v)); }
        KeyWriter& Add(double v) { return Raw(&v, sizeof v); }
        // An object the step keeps alive, so its address names it.
        KeyWriter& Add(const void* p) { return Raw(&p, sizeof p); }
        KeyWriter& Add(const QString& text);
        KeyWriter& Add(const QByteArray& bytes);
        QByteArray Take() { return std::move(mBytes); }

    private:
        KeyWriter& Raw(const void* data, size_t size)
        {
            mBytes.append(static_cast<const char*>(data), qsizetype(size));
            return *this;
        }
        QByteArray mBytes;
    };

    // The values a kept step was made from, compared before the step is
    // handed out again for a later picture.
    class Inputs
    {
    public:
        Inputs(std::initializer_list<int64_t> values) { Add(values); }
        void Add(std::initializer_list<int64_t> values)
        {
            for (const int64_t v : values)
                if (mCount < int(mValues.size()))
                    mValues[size_t(mCount++)] = v;
                else
                    mOverflow = true; // never equal to anything: the step is made again
        }
        bool operator==(const Inputs& other) const
        {
            return !mOverflow && !other.mOverflow && mCount == other.mCount
                && std::equal(mValues.begin(), mValues.begin() + mCount, other.mValues.begin());
        }

    private:
        std::array<int64_t, 28> mValues {};
        int mCount = 0;
        bool mOverflow = false;
    };

protected:
    FrameOp() = default;
    void SetKey(QByteArray key) { mKey = std::move(key); }
    void SetBounds(std::vector<QRect> bounds);
    void SetCoversSurface(bool covers) { mCovers = covers; }

private:
    QByteArray mKey;
    std::vector<QRect> mBounds;
    QRect mBoundingRect;
    bool mCovers = false;
};

using FrameOpPtr = std::shared_ptr<FrameOp>;
using FrameOps = std::vector<FrameOpPtr>;

// The last step made in one place, with what it was made from: handed out
// again while the inputs stay the same, so an unchanged picture part keeps
// its step (and its key compares quickly).
template <typename Op> class KeptOp
{
public:
    // The kept step when it was made from these inputs; else a new one from
    // make(), kept for next time. A nullptr (nothing to draw) is not kept:
    // make() runs again next time.
    template <typename Make> std::shared_ptr<Op> Get(const FrameOp::Inputs& inputs, Make make)
    {
        if (std::shared_ptr<Op> kept = Find(inputs))
            return kept;
        return Keep(inputs, make());
    }
    // The kept step when it was made from these inputs, else nullptr.
    std::shared_ptr<Op> Find(const FrameOp::Inputs& inputs) const { return mOp && mInputs == inputs ? mOp : nullptr; }
    // Keeps the step made from these inputs and hands it back.
    std::shared_ptr<Op> Keep(const FrameOp::Inputs& inputs, std::shared_ptr<Op> op)
    {
        mInputs = inputs;
        mOp = std::move(op);
        return mOp;
    }

private:
    FrameOp::Inputs mInputs {};
    std::shared_ptr<Op> mOp;
};

} // namespace vy
