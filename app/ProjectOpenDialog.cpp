#include "app/ProjectOpenDialog.h"

#include "persistence/FileTypes.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace vy {

ProjectOpenDialog::ProjectOpenDialog(QWidget* parent)
    : QFileDialog(parent)
{
    // Our own dialog, so that a package folder can be chosen as a whole.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowModality(Qt::ApplicationModal);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(VoyentFileTypes::AllDialogFilter());
    setIconProvider(&mIcons);
    setDirectory(QDir::home());
    connect(this, &QFileDialog::directoryEntered, this, &ProjectOpenDialog::DirectoryEntered);
}

void ProjectOpenDialog::DirectoryEntered(const QString& folder)
{
    const QFileInfo info(folder);
    if (!PackageIconProvider::IsPackage(info) || result() == QDialog::Accepted)
        return;
    // Back in the folder that holds it, so the dialog never shows its inside.
    setDirectory(info.absolutePath());
    AcceptItem(info);
}

void ProjectOpenDialog::AcceptItem(const QFileInfo& item)
{
    mChosenItem = item.absoluteFilePath();
    QDialog::accept();
}

QLineEdit* ProjectOpenDialog::NameField() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString ProjectOpenDialog::AskForProject(QWidget* parent)
{
    ProjectOpenDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenItem();
}

QString ProjectOpenDialog::ChosenItem() const
{
    if (!mChosenItem.isEmpty())
        return mChosenItem;
    return selectedFiles().value(0);
}

QString ProjectOpenDialog::SelectedInView() const
{
    // A folder picked in the list is not copied into the name field.
    for (const QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->selectionModel() || !qobject_cast<const QFileSystemModel*>(view->model()))
            continue;
        const QModelIndexList rows = view->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            return rows.first().data(QFileSystemModel::FilePathRole).toString();
    }
    return {};
}

QString ProjectOpenDialog::TypedItem() const
{
    const QLineEdit* name = NameField();
    const QString text = name ? name->text().trimmed() : QString();
    if (text.isEmpty())
        return {};
    return QDir::cleanPath(directory().absoluteFilePath(QDir::fromNativeSeparators(text)));
}

void ProjectOpenDialog::accept()
{
    // A path typed in full is taken as typed: while it is typed the dialog's
    // completion selects every folder on the way ("/", "/tmp", ...), and the
    // standard handling would go to the first of them.
    const QFileInfo typed(TypedItem());
    if (!typed.filePath().isEmpty() && typed.exists()) {
        if (PackageIconProvider::IsPackage(typed) || !typed.isDir())
            return AcceptItem(typed);
        setDirectory(typed.absoluteFilePath());
        if (QLineEdit* name = NameField()) {
            name->clear();
            // Emptied, the field's completion would list the whole folder over
            // the dialog, and the next click in the list would only close it.
            if (name->completer() && name->completer()->popup())
                name->completer()->popup()->hide();
        }
        return;
    }
    // A package in the name field, else one picked in the list, is chosen whole.
    for (const QString& item : { selectedFiles().value(0), SelectedInView() })
        if (PackageIconProvider::IsPackage(QFileInfo(item)))
            return AcceptItem(QFileInfo(item));
    QFileDialog::accept();
}

} // namespace vy
