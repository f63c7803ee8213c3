#include "app/MessageDialogs.h"

#include "app/App.h"
#include "app/ProjectWindow.h"
#include "controls/FocusReturn.h"
#include "controls/MessageBoxText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vy {

namespace {
MessageDialogHandler& Handler()
{
    static MessageDialogHandler handler;
    return handler;
}

// The window a message belongs to, which it is shown over and gives the keys
// back to when it closes: the one the user is in (a dialog, the label
// editor; for each message of a chain, the one the message before gave the
// keys back to) or, while none of the program's windows is active (a movie
// that fails while the user works in another program), the project window
// in front.
QWidget* OwnerWindow()
{
    if (QWidget* user = FocusReturn::UserWindow())
        return user;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const App* app = App::Instance();
    const ProjectWindow* front = app ? app->GetTopMainWindow() : nullptr;
    QWidget* window = front ? front->Widget() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

MessageDialogResult ShowWithMessageBox(const MessageDialogRequest& request)
{
    QMessageBox box(OwnerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(request.mTitle.isEmpty() ? QApplication::applicationDisplayName() : request.mTitle);
    box.setText(request.mMessage);
    box.setInformativeText(request.mExplanation);
    MessageBoxText::ShowAsGiven(box);
    QPushButton* action = box.addButton(
        request.mActionCaption.isEmpty() ? QMessageBox::tr("OK") : request.mActionCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (!request.mCancelCaption.isEmpty())
        cancel = box.addButton(request.mCancelCaption, QMessageBox::RejectRole);
    QPushButton* alternate = nullptr;
    if (!request.mAlternateCaption.isEmpty())
        alternate = box.addButton(request.mAlternateCaption, QMessageBox::DestructiveRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel ? static_cast<QAbstractButton*>(cancel) : action);
    box.exec();
    if (alternate && box.clickedButton() == alternate)
        return MessageDialogResult::Alternate;
    if (cancel && box.clickedButton() == cancel)
        return MessageDialogResult::Cancel;
    return MessageDialogResult::Action;
}
} // namespace

void SetMessageDialogHandler(MessageDialogHandler handler)
{
    Handler() = std::move(handler);
}

MessageDialogResult ShowMessageDialog(const MessageDialogRequest& request)
{
    if (Handler())
        return Handler()(request);
    return ShowWithMessageBox(request);
}

void ShowMessageBox(const QString& message)
{
    MessageDialogRequest request;
    request.mMessage = message;
    ShowMessageDialog(request);
}

} // namespace vy
