#pragma once

#include <QString>

namespace vy::LeadSeconds {

// Lead-in and lead-out are kept in frames and typed and shown in seconds at
// the window's frame rate.

// Seconds to the nearest whole frame, saturating at the 32-bit limits; 0 for
// no number and at a rate that is not positive.
int ToFrames(double seconds, double fps);

// Frames as seconds in the pattern "#.0#", chosen so that the text typed back
// gives the same count: of the texts that do, the one with the fewest
// decimals, the nearest the exact value among those. A typed value thus
// comes back as typed wherever the rate tells it from its neighbours (whole
// seconds at any rate of at least one frame a second, tenths from ten). Where
// no text of two decimals gives the count (rates above 100), the exact value
// rounded.
QString Text(int frames, double fps);

} // namespace vy::LeadSeconds
