#include "controls/IconPickerControl.h"

#include "platform/RealToInt.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vy {

IconPickerControl::IconPickerControl(QWidget* parent)
    : PickerControl(parent)
{ }

void IconPickerControl::SetIcon(PicturePtr image, double trailAngle)
{
    mIcon = std::move(image);
    mTrailAngle = mIcon ? trailAngle : 0.0;
    update();
}

void IconPickerControl::Event_Paint(QPainter& g)
{
    if (!mIcon)
        return;
    const double W = width();
    const double H = height();
    const double pw = mIcon->Width();
    const double ph = mIcon->Height();

    // At its own size, one pixel up and left of centred; squeezed on an axis
    // where it comes near the control's size (proportions are not kept).
    const int left = RealToInt(std::max(W / 2 - pw / 2 - 1, 1.0));
    const int top = RealToInt(std::max(H / 2 - ph / 2 - 1, 1.0));
    const int w = RealToInt(std::min(W - 1, pw));
    const int h = RealToInt(std::min(H - 1, ph));
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(left, top, w, h), mIcon->ToArgb(), QRect(0, 0, mIcon->Width(), mIcon->Height()));

    if (mShowTrailAngle) {
        int answer = 0;
        emit GetWidth(&answer);
        const int pen = std::max(answer, 1);
        QColor color = Qt::black;
        emit GetColor(&color);
        const int x0 = RealToInt(W / 2 - pen / 2.0);
        const int y0 = RealToInt(H / 2 - pen / 2.0);
        // A full control width and height away, so the line runs out of the control.
        const int x1 = RealToInt(x0 - std::cos(mTrailAngle) * W);
        const int y1 = RealToInt(y0 + std::sin(mTrailAngle) * H);
        QColor half = color;
        half.setAlpha(128);
        // The line's pen hangs right and below its path, a square of pen x pen
        // pixels at each point; a Qt pen is centred on the path instead.
        const double shift = pen / 2.0;
        g.setPen(QPen(half, pen, Qt::SolidLine, Qt::SquareCap));
        g.drawLine(QPointF(x0 + shift, y0 + shift), QPointF(x1 + shift, y1 + shift));
    }

    if (!ShouldShowEnabled()) {
        // White through a mask of grey #AAAAAA: white at a third of full opacity.
        g.fillRect(rect(), QColor(255, 255, 255, 255 - 0xAA));
    }
}

void IconPickerControl::Event_MouseDrag(int x, int y)
{
    if (!mShowTrailAngle)
        return;
    const int dx = RealToInt(x - width() / 2.0);
    const int dy = RealToInt(y - height() / 2.0);
    const double angle = std::atan2(double(dy), -double(dx));
    if (angle != mTrailAngle)
        update();
    mTrailAngle = angle;
}

} // namespace vy
