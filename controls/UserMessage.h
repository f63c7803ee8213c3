#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vy {

// The plain one-text message box of the program's dialogs ("invalid input").
// It blocks until the user dismisses it. Tests install a hook that records the
// text instead, so no box ever waits for a click in a headless run.
using UserMessageHook = std::function<void(QWidget* parent, const QString& text)>;

void ShowUserMessage(QWidget* parent, const QString& text);

// Installs the hook (an empty one restores the message box); returns the previous one.
UserMessageHook SetUserMessageHook(UserMessageHook hook);

} // namespace vy
