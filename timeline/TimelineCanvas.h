#pragma once

#include <QWidget>

class QPainter;

namespace vy {

// A plain canvas of the timeline whose host paints it and answers its mouse:
// a press the host takes (MouseDown sets *take) sends the drags and the
// release of that press to the host. It paints every pixel itself, takes no
// keyboard focus and passes wheel events on to its parent.
class TimelineCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineCanvas(QWidget* parent = nullptr);

signals:
    void Paint(QPainter& g);
    void MouseDown(int x, int y, bool* take);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool mPressTaken = false;
};

} // namespace vy
