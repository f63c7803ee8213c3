/*
 * Turns this widget's paint and left-button events into signals for a host. A left press asks the
 * host through MouseDown whether it takes the press, and mPressTaken remembers the answer, so only
 * a taken press sends its drags and its release. Wheel events go to the parent.
 */
#include "timeline/TimelineCanvas.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace vy {

TimelineCanvas::TimelineCanvas(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TimelineCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    emit Paint(g);
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Stays false when no slot answers, so an unanswered press sends no drags.
    bool take = false;
    emit MouseDown(at.x(), at.y(), &take);
    // Kept until the matching release clears it, and overwritten by the next left press.
    mPressTaken = take;
}

void TimelineCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // A drag counts only while the left button is still held down.
    if (!mPressTaken || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    emit MouseDrag(at.x(), at.y());
}

void TimelineCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mPressTaken)
        return;
    mPressTaken = false;
    const QPoint at = event->position().toPoint();
    emit MouseUp(at.x(), at.y());
}

void TimelineCanvas::wheelEvent(QWheelEvent* event)
{
    // Handed on explicitly: Qt passes only the system's own wheel events on
    // to the parent, not those that a program sends.
    if (QWidget* parent = parentWidget())
        QCoreApplication::sendEvent(parent, event);
    else
        event->ignore();
}

} // namespace vy
