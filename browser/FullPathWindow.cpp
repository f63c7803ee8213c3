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
    , mStaticText1(new QLabel(QStringLiteral("Type the full path of the directory you want to browse."), this))
    , mPathField(new QLineEdit(this))
    , mActionCancelButtons1(new ActionCancelButtons(this))
{
    setWindowTitle(QStringLiteral("Full Path"));
    setModal(true);
    setFixedSize(600, 112);
    mStaticText1->setGeometry(20, 6, 560, 20);
    mStaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mPathField->setGeometry(20, 38, 560, 22);
    mActionCancelButtons1->move(299, 72);

    setTabOrder(mActionCancelButtons1->ActionButton(), mActionCancelButtons1->CancelButton());
    setTabOrder(mActionCancelButtons1->CancelButton(), mPathField);
    mPathField->setFocus();

    connect(mActionCancelButtons1, &ActionCancelButtons::ActionButtonPressed, this,
        &FullPathWindow::ActionCancelButtons1_ActionButtonPressed);
    connect(mActionCancelButtons1, &ActionCancelButtons::CancelButtonPressed, this,
        &FullPathWindow::ActionCancelButtons1_CancelButtonPressed);
}

QString FullPathWindow::AskUserForFolderItem(const QString& startFolder)
{
    mPathField->setText(startFolder);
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

void FullPathWindow::ActionCancelButtons1_ActionButtonPressed()
{
    mPathFolderItem = FolderFromTypedPath(mPathField->text());
    accept();
}

void FullPathWindow::ActionCancelButtons1_CancelButtonPressed()
{
    mPathFolderItem.clear();
    reject();
}

} // namespace vy
