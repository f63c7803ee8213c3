#pragma once

#include <QPointer>
#include <QWidget>

namespace vy {

class MovieControl;

// The base of the effect side panels: it knows the window's preview canvas
// and renews its buttons when the canvas or the window asks (after a point
// was inserted or removed, when insert mode ends, when the current point
// changes). The base does nothing there.
class EffectWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EffectWindow(QWidget* parent = nullptr);

    // The preview canvas of the project window; null until the panel is bound.
    QPointer<MovieControl> mMovieControl;

public slots:
    virtual void EnableButtons();
};

} // namespace vy
