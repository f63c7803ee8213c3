/*
 * Keeps the button's look in one backdrop picture, which each mouse and activation event swaps
 * among the state pictures; painting draws only that picture. A left press marks the button
 * pressed and can send Action at once. The release clears the mark, picks the over or normal
 * picture by where the pointer is, and otherwise sends Action then.
 */
#include "browser/UberButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace vy {

UberButton::UberButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void UberButton::SetBackdrop(const PicturePtr& picture)
{
    mBackdrop = picture;
    update();
}

void UberButton::SetEnabled(bool enabled)
{
    SetBackdrop(enabled ? mImage : mDisabledImage);
    setEnabled(enabled);
}

void UberButton::Activate()
{
    // Re-applies the current enabled state, which puts the normal or disabled picture back.
    SetEnabled(isEnabled());
}

void UberButton::Deactivate()
{
    SetBackdrop(mDisabledImage);
    repaint();
}

void UberButton::paintEvent(QPaintEvent*)
{
    if (!mBackdrop)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, mBackdrop->ToArgb());
}

void UberButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mPressed = true;
    SetBackdrop(mDownImage);
    if (mActionOnMouseDown) {
        // Painted synchronously, so the pressed picture is on screen before any handler of Action
        // runs.
        repaint();
        emit Action();
    }
}

void UberButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mPressed || event->button() != Qt::LeftButton)
        return;
    mPressed = false;
    if (!isEnabled())
        return;
    // Both far edges count as over the button.
    const QPoint at = event->position().toPoint();
    const bool over = at.x() >= 0 && at.x() <= width() && at.y() >= 0 && at.y() <= height();
    SetBackdrop(over ? mOverImage : mImage);
    if (!mActionOnMouseDown)
        emit Action();
}

void UberButton::enterEvent(QEnterEvent*)
{
    if (isEnabled())
        SetBackdrop(mOverImage);
}

void UberButton::leaveEvent(QEvent*)
{
    if (isEnabled())
        SetBackdrop(mImage);
}

} // namespace vy
