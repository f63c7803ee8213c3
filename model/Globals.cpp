#include "model/Globals.h"

#include "persistence/AssertMessages.h"
#include "platform/AssertReporter.h"
#include "platform/RealToInt.h"

#include <QPainter>
#include <algorithm>
#include <array>

namespace vy::Globals {

namespace {
// Colours handed out so far in this run; nothing resets it, so a trip's
// default colour depends on how many trips came before it.
int gColorCount = 0;
} // namespace

QColor GetNextNewColor()
{
    static const std::array<QRgb, 8> kPalette
        = { 0xBB1111, 0x1111BB, 0xBBBB11, 0x11BB11, 0xBB11BB, 0x11BBBB, 0xBBBBBB, 0x000000 };
    const QColor color(kPalette[size_t(gColorCount % 8)]);
    // Wraps back to 0 instead of overflowing after two billion trips.
    gColorCount = (gColorCount + 1) % 8;
    return color;
}

void Assert(bool condition, const QString& text)
{
    if (!condition)
        ReportAssertion(AssertMessages::InternalError(text));
}

int GetVisualXOrY(int value, int size)
{
    if (size <= 0)
        return value;
    int r = value % size; // truncating: r has the sign of value
    if (r < 0)
        r += size;
    return r;
}

int IntersectArea(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
    if (!(l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1))
        return 0;
    const int64_t w = int64_t(std::min(r1, r2)) - int64_t(std::max(l1, l2));
    const int64_t h = int64_t(std::min(b1, b2)) - int64_t(std::max(t1, t2));
    // Each side fits in 33 bits, so their product could overflow 64: saturate first.
    const double area = double(w) * double(h);
    return area >= 2147483647.0 ? 2147483647 : int(w * h);
}

QString JoinN(const QStringList& strings, const QString& separator, int n)
{
    if (strings.isEmpty())
        return QString();
    if (n < 0)
        return strings.join(separator);
    const int last = std::min<qsizetype>(n, strings.size() - 1);
    return strings.mid(0, last + 1).join(separator);
}

void FillRectWithAlpha(
    QPainter& g, int x, int y, int width, int height, QColor fillColor, double fill, QColor borderColor, double border)
{
    // The shape is placed by its centre, made integer first, as the shape
    // drawing of the map key's handles always was.
    const int cx = RealToInt(double(x) + double(width) / 2.0);
    const int cy = RealToInt(double(y) + double(height) / 2.0);
    const QRectF rect(double(cx) - double(width) / 2.0, double(cy) - double(height) / 2.0, width, height);

    fillColor.setAlphaF(float(std::clamp(fill, 0.0, 100.0) / 100.0));
    borderColor.setAlphaF(float(std::clamp(border, 0.0, 100.0) / 100.0));

    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(rect, fillColor);
    QPen pen(borderColor);
    pen.setWidth(1);
    pen.setJoinStyle(Qt::MiterJoin);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    // A 1-pixel outline drawn on the rectangle's outermost pixels.
    g.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    g.restore();
}

} // namespace vy::Globals
