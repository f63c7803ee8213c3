#include "app/WindowMenuItem.h"

#include "platform/EscapedMenuText.h"
#include "window/WindowManagerState.h"

namespace vy {

WindowMenuItem::WindowMenuItem(QWidget* window, QObject* parent)
    : QAction(parent)
    , mTag(window)
{
    setCheckable(true);
    connect(this, &QAction::triggered, this, &WindowMenuItem::Event_Action);
}

void WindowMenuItem::SetCaption(const QString& title)
{
    setText(EscapedMenuText(title));
}

void WindowMenuItem::SetCommandKey(const QString& key)
{
    mCommandKey = key;
    setShortcut(key.isEmpty() ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+") + key));
}

void WindowMenuItem::Event_Action()
{
    // Back as it was before it was minimized: maximized or full screen stays so.
    if (mTag)
        WindowManagerState::BringBack(*mTag);
}

} // namespace vy
