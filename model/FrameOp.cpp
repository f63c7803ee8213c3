/*
 * Writes texts and bytes into step keys with their length first, and stores a step's non-empty
 * bounds together with their union.
 */
#include "model/FrameOp.h"

#include <algorithm>

namespace vy {

FrameOp::KeyWriter& FrameOp::KeyWriter::Add(const QString& text)
{
    // With the length first, "ab" then "c" and "a" then "bc" give different keys.
    Add(int64_t(text.size()));
    return Raw(text.constData(), size_t(text.size()) * sizeof(QChar));
}

FrameOp::KeyWriter& FrameOp::KeyWriter::Add(const QByteArray& bytes)
{
    Add(int64_t(bytes.size()));
    return Raw(bytes.constData(), size_t(bytes.size()));
}

void FrameOp::SetBounds(std::vector<QRect> bounds)
{
    // Empty boxes are dropped, so they add nothing to the union or to the composer's damage.
    bounds.erase(
        std::remove_if(bounds.begin(), bounds.end(), [](const QRect& r) { return r.isEmpty(); }), bounds.end());
    mBoundingRect = QRect();
    for (const QRect& r : bounds)
        mBoundingRect = mBoundingRect.united(r);
    mBounds = std::move(bounds);
}

} // namespace vy
