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
    setDirectory(QDir::home());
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
    if (info.isDir() && VoyentFileTypes::VoyentEffectProject().Matches(info.fileName())) {
        mChosenPackage = info.absoluteFilePath();
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

} // namespace vy
