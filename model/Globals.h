#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QPainter;

namespace vy::Globals {

// The eight-colour trail palette, handed out in turn to every new trip of the
// run (all windows together); after eight it starts again.
QColor GetNextNewColor();

// Internal check, report form: when the condition is false, the user is shown
// "Internal Error: Please report ..." with the text, and the program goes on.
// (Texts and support address: persistence/AssertMessages.h.)
void Assert(bool condition, const QString& text);

// The value wrapped into 0 .. size - 1; size -1 (an axis that does not wrap)
// leaves it unchanged. Sizes of 0 or below -1 also leave it unchanged.
int GetVisualXOrY(int value, int size);

// The area two rectangles (left, top, right, bottom) have in common; 64-bit
// inside and saturated, so huge screens cannot overflow.
int IntersectArea(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);

// Elements 0 through n joined by the separator (n is the last index taken,
// so n = 10 takes up to eleven); n < 0 joins all.
QString JoinN(const QStringList& strings, const QString& separator, int n);

// One rectangle with separate fill and border opacity (percent 0-100), the
// border one pixel wide, centred as the shape drawing centres it.
void FillRectWithAlpha(
    QPainter& g, int x, int y, int width, int height, QColor fillColor, double fill, QColor borderColor, double border);

} // namespace vy::Globals
