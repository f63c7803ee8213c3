#pragma once

#include "platform/Picture.h"

#include <QWidget>

namespace vy {

// A small push button drawn entirely from pictures: normal, pointer over,
// pressed, and disabled (also shown while its window is inactive). What it
// shows is always its backdrop picture; a state whose picture is not set shows
// nothing. It takes no keyboard focus. Action comes on the press when
// mActionOnMouseDown is set, else on the release wherever that happens.
class UberButton : public QWidget
{
    Q_OBJECT
public:
    explicit UberButton(QWidget* parent = nullptr);

    PicturePtr mImage;
    PicturePtr mOverImage;
    PicturePtr mDownImage;
    PicturePtr mDisabledImage;
    bool mActionOnMouseDown = false;

    // The picture on show.
    const PicturePtr& Backdrop() const { return mBackdrop; }
    void SetBackdrop(const PicturePtr& picture);

    // Shows the normal or the disabled picture and enables or disables the button.
    void SetEnabled(bool enabled);
    // The window became active: the normal or disabled picture comes back.
    void Activate();
    // The window became inactive: the disabled picture, the button stays enabled.
    void Deactivate();

signals:
    void Action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PicturePtr mBackdrop;
    bool mPressed = false;
};

} // namespace vy
