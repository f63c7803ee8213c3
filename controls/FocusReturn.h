#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace vy {

// A message or dialog shown over a window belongs to that window: when it
// closes, that window is active again and the widget that had the keyboard
// focus in it has it again, so what the user types next goes where they were
// typing. Left alone, the keys go elsewhere: openbox gives the focus to a
// window of its own choice when a transient window closes, never back to a
// tool window such as the label editor while a normal window of the program
// is there (the project window under it, where "i" and "p" insert route
// points), and with no window manager the focus falls to the root window.
class FocusReturn : public QObject
{
    Q_OBJECT
public:
    // Follows the dialog from its showing to its closing: the window it
    // belongs to is its parent's window or, without a parent, the user's
    // window as it shows.
    static void Follow(QDialog& dialog);

    // The window the user is in: the active window or, while none is, the
    // one a dialog that has just closed gave the keys back to, until it is
    // active again (the window system makes it so a moment later; Qt 6.4
    // has no active window in between). A message raised in that moment, the
    // next of a chain, belongs to that window as the one before did.
    static QWidget* UserWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusReturn(QDialog& dialog);
    void Shown(QDialog& dialog);
    void VisibleChanged(bool visible);

    QPointer<QWidget> mWindow;
    QPointer<QWidget> mFocus;
};

} // namespace vy
