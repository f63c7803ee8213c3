/*
 * Asks for a folder's path in a fixed-size modal window and turns the typed text into an absolute,
 * cleaned path. AskUserForFolderItem fills the field and runs the window; the OK and Cancel
 * handlers set the answer before ending it, and it is read once exec returns.
 */
#include "browser/FullPathWindow.h"

#include "controls/ActionCancelButtons.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace vy {

FullPathWindow::FullPathWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
    , mPrompt(new QLabel(QStringLiteral("Type the full path of the directory you want to browse."), this))
    , mPathField(new QLineEdit(this))
    , mOKCancelButtons(new ActionCancelButtons(this))
{
    setWindowTitle(QStringLiteral("Full Path"));
    setModal(true);
    setFixedSize(600, 112);
    mPrompt->setGeometry(20, 6, 560, 20);
    mPrompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mPathField->setGeometry(20, 38, 560, 22);
    mOKCancelButtons->move(299, 72);

    // Tab runs from OK to Cancel to the field.
    setTabOrder(mOKCancelButtons->ActionButton(), mOKCancelButtons->CancelButton());
    setTabOrder(mOKCancelButtons->CancelButton(), mPathField);
    mPathField->setFocus();

    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this,
        &FullPathWindow::OKCancelButtons_ActionButtonPressed);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this,
        &FullPathWindow::OKCancelButtons_CancelButtonPressed);
}

QString FullPathWindow::AskUserForFolderItem(const QString& startFolder)
{
    mPathField->setText(startFolder);
    // Cleared first, so closing with the close box, which reaches neither handler, answers empty.
    mPathFolderItem.clear();
    exec();
    close();
    return mPathFolderItem;
}

QString FullPathWindow::FolderFromTypedPath(const QString& text)
{
    const QString typed = text.trimmed();
    QString path;
    if (typed.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        const QUrl url(typed);
        if (url.isValid() && url.isLocalFile())
            path = url.toLocalFile();
    } else {
        path = typed;
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

void FullPathWindow::OKCancelButtons_ActionButtonPressed()
{
    // A text naming no absolute path still accepts, with an empty answer.
    mPathFolderItem = FolderFromTypedPath(mPathField->text());
    accept();
}

void FullPathWindow::OKCancelButtons_CancelButtonPressed()
{
    mPathFolderItem.clear();
    reject();
}

} // namespace vy
