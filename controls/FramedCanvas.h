#pragma once

#include <QWidget>

class QPainter;

namespace vy {

// A canvas whose content is painted by its subclass (Event_Paint) or its host
// (the Paint signal), after which it draws a one-pixel grey frame around its
// bounds. It also tracks whether it holds the keyboard focus.
class FramedCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit FramedCanvas(QWidget* parent = nullptr);

    // True from gaining to losing the keyboard focus.
    bool mHasFocus = false;

signals:
    void Paint(QPainter& g);
    void GotFocus();

protected:
    // Draws the content; by default the host does, through Paint.
    virtual void Event_Paint(QPainter& g);

    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace vy
