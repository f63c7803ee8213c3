#include "model/GraphicsExtensions.h"

#include "platform/RealToInt.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstring>

namespace vy::GraphicsExtensions {

void FillRectClipped(QImage& surface, int x, int y, int width, int height, QColor colour)
{
    if (surface.isNull() || width <= 0 || height <= 0)
        return;
    // 64-bit edges: a strip computed from a huge step must not wrap around.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, surface.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, surface.height());
    if (left >= right || top >= bottom)
        return;
    const int w = int(right - left);
    switch (surface.format()) {
    case QImage::Format_Grayscale8: {
        const uchar level = uchar(qGray(colour.rgb()));
        for (int64_t row = top; row < bottom; ++row)
            std::memset(surface.scanLine(int(row)) + left, level, size_t(w));
        return;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        const QRgb value = colour.rgb() | 0xFF000000u;
        for (int64_t row = top; row < bottom; ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(surface.scanLine(int(row))) + left;
            std::fill(line, line + w, value);
        }
        return;
    }
    default: {
        QPainter p(&surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(int(left), int(top), w, int(bottom - top)), colour);
        return;
    }
    }
}

void GradientFillRect(QImage& surface, QColor fore, int x, int y, int width, int height)
{
    const int red = fore.red();
    const int n = 255 - red;
    if (n == 0) {
        // Only a fully transparent trail asks for this; its mask is white anyway.
        FillRectClipped(surface, x, y, width, height, QColor(255, 255, 255));
        return;
    }
    const double step = double(width) / double(n);
    for (int i = 0; i <= n; ++i) {
        const int level = 255 - i;
        const int left = RealToInt(double(x) + double(i) * step);
        const int right = RealToInt(double(x) + double(i + 1) * step);
        FillRectClipped(surface, left, y, right - left, height, QColor(level, level, level));
    }
}

void ClearRectHack(QImage& surface)
{
    if (surface.isNull())
        return;
    if (surface.format() == QImage::Format_Grayscale8)
        surface.fill(255);
    else
        surface.fill(QColor(255, 255, 255));
}

void DrawTransparentLine(QPainter& g, int x1, int y1, int x2, int y2, int opacity)
{
    const QPen pen = g.pen();
    const double pw = pen.width() > 0 ? double(pen.width()) : 1.0;
    g.save();
    QPen line(pen.color(), pw, Qt::SolidLine, Qt::FlatCap);
    g.setPen(line);
    g.setOpacity(std::clamp(double(opacity) / 100.0, 0.0, 1.0));
    g.setRenderHint(QPainter::Antialiasing, true);
    g.drawLine(
        QPointF(double(x1) + pw / 2.0, double(y1) + pw / 2.0), QPointF(double(x2) + pw / 2.0, double(y2) + pw / 2.0));
    g.restore();
}

} // namespace vy::GraphicsExtensions
