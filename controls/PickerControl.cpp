/*
 * Turns left-button presses into the picker's click: a press raises MouseDown, and unless a host
 * takes it away the press is held, moves become drags, and its release raises MouseUp, then
 * Action. Moves with no button go straight to hosts.
 */
#include "controls/PickerControl.h"

#include <QMouseEvent>

namespace vy {

PickerControl::PickerControl(QWidget* parent)
    : FramedCanvas(parent)
{
    // Hosts are told of moves without a button too.
    setMouseTracking(true);
}

bool PickerControl::RaiseMouseDown(int x, int y)
{
    bool takeAway = false;
    emit MouseDown(x, y, &takeAway);
    return takeAway;
}

void PickerControl::SimulateClick()
{
    // A taken-away simulated press ends here, as a real one would, with no Action or MouseUp.
    if (RaiseMouseDown(0, 0))
        return;
    Event_Action();
    emit MouseUp(0, 0);
}

void PickerControl::Event_Action()
{
    emit Action();
}

void PickerControl::Event_MouseDrag(int, int)
{ }

void PickerControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    mPressAccepted = !RaiseMouseDown(p.x(), p.y());
    event->accept();
}

void PickerControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->buttons() == Qt::NoButton)
        emit MouseMove(p.x(), p.y());
    else if (mPressAccepted)
        Event_MouseDrag(p.x(), p.y());
}

void PickerControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mPressAccepted)
        return;
    // Cleared first so a second release without a new press raises nothing.
    mPressAccepted = false;
    const QPoint p = event->position().toPoint();
    emit MouseUp(p.x(), p.y());
    Event_Action();
}

} // namespace vy
