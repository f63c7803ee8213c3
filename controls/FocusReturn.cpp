#include "controls/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

namespace vy {

namespace {
// The window the keys were last given back to, until a window is active.
QPointer<QWidget>& KeysGoingTo()
{
    static QPointer<QWidget> window;
    return window;
}

void KeysGoTo(QWidget* window)
{
    KeysGoingTo() = window;
    // Once a shown window of the program has the focus, the keys have landed
    // (a late focus event of the closed dialog does not count).
    static QPointer<QObject> watch;
    if (!watch && qApp) {
        watch = new QObject(qApp);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watch, [](QWindow* focus) {
            if (focus && focus->isVisible())
                KeysGoingTo() = nullptr;
        });
    }
}
} // namespace

QWidget* FocusReturn::UserWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* window = KeysGoingTo();
    return window && window->isVisible() && !window->isMinimized() ? window : nullptr;
}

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
    mWindow = parent ? parent->window() : UserWindow();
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
    // Noted first: a platform may make the window active at once.
    KeysGoTo(window);
    window->activateWindow();
}

} // namespace vy
