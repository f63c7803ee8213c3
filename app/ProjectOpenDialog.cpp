#include "app/ProjectOpenDialog.h"

#include "persistence/FileTypes.h"

#include <QDir>
#include <QFileInfo>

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

void ProjectOpenDialog::accept()
{
    const QString selected = selectedFiles().value(0);
    const QFileInfo info(selected);
    if (PackageIconProvider::IsPackage(info)) {
        mChosenPackage = info.absoluteFilePath();
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

} // namespace vy
