#pragma once

#include <QString>

namespace vy {

// The number at the start of a text, period as the decimal point whatever the
// locale; leading blanks are skipped; no number gives 0 (the framework's Val).
double Val(const QString& text);

// Whether the whole text is a number as a user writes one in a number field:
// ASCII digits and, for a real, at most one period ("29.97", ".5", "2."), with
// nothing before, between or after them. Val reads such a text whole.
bool IsNumberText(const QString& text, bool real);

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
