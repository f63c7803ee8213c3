#pragma once

#include <QString>

namespace vy {

// The number at the start of a text, period as the decimal point whatever the
// locale; leading blanks are skipped; no number gives 0 (the framework's Val).
double Val(const QString& text);

// A real in the shortest form that reads back exactly: 29.97 stays "29.97",
// 30 is "30", -0.5 is "-0.5".
QString RealToText(double value);

// Format pattern "#": the integer part rounded, no padding.
QString FormatHash(double value);

// Format pattern "000000": at least six digits, zero padded.
QString FormatZeros6(int64_t value);

// Format pattern "#.0#": at least one and at most two decimals, no leading
// zero before the point (0.5 gives ".5", 2 gives "2.0").
QString FormatHashDot0Hash(double value);

} // namespace vy
