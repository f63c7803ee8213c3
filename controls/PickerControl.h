#pragma once

#include "controls/FramedCanvas.h"

namespace vy {

// A clickable framed canvas: it passes its mouse events on to its host and
// raises Action when a press on it is released (wherever the release is).
class PickerControl : public FramedCanvas
{
    Q_OBJECT

public:
    explicit PickerControl(QWidget* parent = nullptr);

    // Acts out a click at (0, 0) from code.
    void SimulateClick();

signals:
    // A press; a host that sets *takeAway keeps the press from the picker:
    // no drag, MouseUp or Action follow it.
    void MouseDown(int x, int y, bool* takeAway);
    // The pointer moved over the picker with no button held.
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void Action();

protected:
    // The picker was clicked; by default tells the host.
    virtual void Event_Action();
    // The pointer moved while an accepted press is held.
    virtual void Event_MouseDrag(int x, int y);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool RaiseMouseDown(int x, int y);

    bool mPressAccepted = false;
};

} // namespace vy
