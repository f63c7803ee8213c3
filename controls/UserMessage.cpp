/*
 * Shows a user message through the installed hook when there is one, or else as a blocking warning
 * box titled with the application's display name; the hook lives in a function-local static.
 */
#include "controls/UserMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace vy {

namespace {
UserMessageHook& Hook()
{
    static UserMessageHook hook;
    return hook;
}
} // namespace

void ShowUserMessage(QWidget* parent, const QString& text)
{
    if (Hook()) {
        Hook()(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

UserMessageHook SetUserMessageHook(UserMessageHook hook)
{
    UserMessageHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

} // namespace vy
