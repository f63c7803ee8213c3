/*
 * Paints content through Event_Paint, which by default hands the painter to the Paint signal's
 * host, then draws a grey frame over it; focus changes update mHasFocus and repaint.
 */
#include "controls/FramedCanvas.h"

#include <QPainter>

namespace vy {

FramedCanvas::FramedCanvas(QWidget* parent)
    : QWidget(parent)
{ }

void FramedCanvas::Event_Paint(QPainter& g)
{
    emit Paint(g);
}

void FramedCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // Restored afterwards so a transform or pen the content left cannot move or recolour the
    // frame.
    g.save();
    Event_Paint(g);
    g.restore();
    // The frame goes over whatever the content drew on the outermost pixels.
    g.setPen(QColor(0x80, 0x80, 0x80));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void FramedCanvas::focusInEvent(QFocusEvent* event)
{
    mHasFocus = true;
    emit GotFocus();
    update();
    QWidget::focusInEvent(event);
}

void FramedCanvas::focusOutEvent(QFocusEvent* event)
{
    mHasFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

} // namespace vy
