#include "movie/LeadSeconds.h"

#include "platform/NumberText.h"
#include "platform/RealToInt.h"

#include <cmath>

namespace vy::LeadSeconds {

int ToFrames(double seconds, double fps)
{
    // Nearest, not truncated: 2 seconds at 29.97 are 59.94 frames, which must be
    // 60 for the 2 to come back when the frames are shown as seconds again.
    return fps > 0.0 ? RealToInt(std::round(seconds * fps)) : 0;
}

QString Text(int frames, double fps)
{
    const double exact = fps > 0.0 ? frames / fps : 0.0;
    for (const double scale : { 1.0, 10.0, 100.0 }) {
        const QString text = FormatHashDot0Hash(std::round(exact * scale) / scale);
        if (ToFrames(Val(text), fps) == frames)
            return text;
    }
    return FormatHashDot0Hash(exact);
}

} // namespace vy::LeadSeconds
