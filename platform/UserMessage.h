#pragma once

#include <QString>
#include <functional>

namespace vy {

// Plain one-text message boxes ("Couldn't create the file. ...") shown from
// code that knows no widgets. The program installs a modal message box; tests
// install a recorder. Without a handler the text goes to the Qt warning log.
using UserMessageHandler = std::function<void(const QString& text)>;

void SetUserMessageHandler(UserMessageHandler handler);
void ShowUserMessage(const QString& text);

} // namespace vy
