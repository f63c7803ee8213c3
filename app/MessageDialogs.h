#pragma once

#include <QString>
#include <functional>

namespace vy {

// A modal question or notice. Empty captions leave a button out; an empty
// action caption gives the standard "OK".
struct MessageDialogRequest
{
    QString mTitle;
    QString mMessage;
    QString mExplanation;
    QString mActionCaption;
    QString mCancelCaption;
    QString mAlternateCaption;
};

enum class MessageDialogResult { Action, Cancel, Alternate };

// Where the application's notices and questions go. The program shows
// message boxes; tests install a handler that records them and answers: the
// application library's one switch for tests.
using MessageDialogHandler = std::function<MessageDialogResult(const MessageDialogRequest& request)>;

void SetMessageDialogHandler(MessageDialogHandler handler);

MessageDialogResult ShowMessageDialog(const MessageDialogRequest& request);

// A plain notice with one text and an OK button.
void ShowMessageBox(const QString& message);

} // namespace vy
