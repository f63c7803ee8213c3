#pragma once

#include "controls/PickerControl.h"
#include "platform/Picture.h"

class QColor;

namespace vy {

// The picker that shows a vehicle icon's picture (with its mask) scaled into
// the control, optionally a line from the centre in the icon's trail direction
// (which the user sets by dragging), and a pale veil while it or one of its
// parents is disabled. The host answers the line's width and colour.
//
// Angle convention (y grows downwards): angle a points along (-cos a, sin a);
// 0 points left, pi/2 down, pi right, -pi/2 up.
class IconPickerControl : public PickerControl
{
    Q_OBJECT

public:
    explicit IconPickerControl(QWidget* parent = nullptr);

    // Draw the trail line and let drags set the angle.
    bool mShowTrailAngle = false;
    // The trail direction shown and dragged; nothing writes it back into the
    // icon, a host that wants the dragged angle reads it here.
    double mTrailAngle = 0.0;

    // Shows an icon's picture (the caller's object, not a copy; nullptr for
    // none) and takes its trail angle.
    void SetIcon(PicturePtr image, double trailAngle);
    PicturePtr GetIcon() const { return mIcon; }

signals:
    // Asked on every paint that draws the trail line. Unanswered: a 1-pixel
    // black line.
    void GetWidth(int* width);
    void GetColor(QColor* color);

protected:
    void Event_Paint(QPainter& g) override;
    void Event_MouseDrag(int x, int y) override;

private:
    // A widget is disabled also when one of its parents is.
    bool ShouldShowEnabled() const { return isEnabled(); }

    PicturePtr mIcon;
};

} // namespace vy
