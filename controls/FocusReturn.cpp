#include "controls/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

namespace vy {

void FocusReturn::Follow(QDialog& dialog)
{
    if (!dialog.findChild<FocusReturn*>(QString(), Qt::FindDirectChildrenOnly))
        new FocusReturn(dialog);
}

FocusReturn::FocusReturn(QDialog& dialog)
    : QObject(&dialog)
{
    dialog.installEventFilter(this);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Show)
        Shown(static_cast<QDialog&>(*watched));
    return QObject::eventFilter(watched, event);
}

void FocusReturn::Shown(QDialog& dialog)
{
    QWidget* parent = dialog.parentWidget();
    mWindow = parent ? parent->window() : QApplication::activeWindow();
    mFocus = mWindow ? mWindow->focusWidget() : nullptr;
    // Asked as the dialog starts to hide, while its window still has the
    // focus: Qt 6.4 (xcb) then gives the focus straight to the window it
    // belongs to (a window that holds the focused one as a transient), and
    // the window manager, which hands the focus on only when the window that
    // has it goes away, leaves it there. Asked on the hide event, after the
    // dialog's window is gone, the window manager's own choice comes later
    // and wins.
    if (QWindow* handle = dialog.windowHandle())
        connect(handle, &QWindow::visibleChanged, this, &FocusReturn::VisibleChanged, Qt::UniqueConnection);
}

void FocusReturn::VisibleChanged(bool visible)
{
    if (visible)
        return;
    QWidget* window = mWindow;
    mWindow = nullptr;
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    if (mFocus && mFocus->window() == window && mFocus->isVisible() && mFocus->isEnabled())
        mFocus->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

} // namespace vy
