/*
 * Sets up File > Open for one existing project package or data file, starting in the home folder;
 * AskForProject runs it once application-modal.
 */
#include "app/ProjectOpenDialog.h"

#include "persistence/FileTypes.h"

#include <QDir>

namespace vy {

ProjectOpenDialog::ProjectOpenDialog(QWidget* parent)
    : PackageFileDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(VoyentFileTypes::AllDialogFilter());
    setDirectory(QDir::home());
}

QString ProjectOpenDialog::AskForProject(QWidget* parent)
{
    ProjectOpenDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenItem();
}

} // namespace vy
