#include "app/ProjectOpenDialog.h"

#include "persistence/FileTypes.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>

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
    mChosenPackage = info.absoluteFilePath();
    // Back in the folder that holds it, so the dialog never shows its inside.
    setDirectory(info.absolutePath());
    QDialog::accept();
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
    if (!mChosenPackage.isEmpty())
        return mChosenPackage;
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

void ProjectOpenDialog::accept()
{
    QString selected = selectedFiles().value(0);
    if (!PackageIconProvider::IsPackage(QFileInfo(selected))) {
        const QString picked = SelectedInView();
        if (PackageIconProvider::IsPackage(QFileInfo(picked)))
            selected = picked;
    }
    const QFileInfo info(selected);
    if (PackageIconProvider::IsPackage(info)) {
        mChosenPackage = info.absoluteFilePath();
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

} // namespace vy
