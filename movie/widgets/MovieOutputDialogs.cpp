/*
 * Answers the output setup's questions with Qt dialogs parented to the stored window. The window
 * is held in a QPointer, so once the window is destroyed the pointer reads null and each dialog
 * falls back to application-modal instead of window-modal. The file questions return an empty
 * string when the user cancels and the chosen path otherwise. The yes/no questions return true
 * only when the named accept button was the one clicked.
 */
#include "movie/widgets/MovieOutputDialogs.h"

#include "browser/PackageFileDialog.h"
#include "controls/MessageBoxText.h"
#include "movie/widgets/CompressionSettingsDialog.h"
#include "platform/UserMessage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vy {

MovieOutputDialogs::MovieOutputDialogs(QWidget* window)
    : mWindow(window)
{ }

QString MovieOutputDialogs::AskMovieFile(const QString& folder, const QString& suggestedName, const Refusal& refusal)
{
    PackageFileDialog dialog(mWindow, QStringLiteral("Save Movie"), QDir(folder).filePath(suggestedName),
        QStringLiteral("QuickTime Movie (*.mov)"));
    // The refusal is handed on unchanged, so the dialog itself applies the caller's rule before it
    // can be accepted.
    dialog.SetRefusal(refusal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(mWindow ? Qt::WindowModal : Qt::ApplicationModal);
    // Cancel, the close box and Escape all return an empty QString, which the caller reads as no
    // choice.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenItem();
}

QString MovieOutputDialogs::AskImageSequenceFolder(
    const QString& initialFolder, const QString& suggestedName, const Refusal& refusal)
{
    PackageFileDialog dialog(
        mWindow, QStringLiteral("Save Image Sequence"), QDir(initialFolder).filePath(suggestedName));
    dialog.SetRefusal(refusal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Our own question about an existing folder says what happens to it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The prompt is added only when the dialog's layout is a QGridLayout; qobject_cast yields null
    // for any other layout or none, and then the dialog shows no prompt.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* prompt = new QLabel(QStringLiteral("Pick the name and location for your new image sequence folder"));
        // Placed on a new row below every existing row and spanning all columns, so no existing
        // control moves.
        grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
    }
    dialog.setWindowModality(mWindow ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenItem();
}

bool MovieOutputDialogs::AskReplaceExisting(const QString& path)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Voyent Zozovo Vor"),
        QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::NoButton, mWindow);
    box.setInformativeText(QStringLiteral("What is there now will be moved to the trash."));
    MessageBoxText::ShowAsGiven(box);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Return keeps the existing item.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowModality(mWindow ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    // Escape or the close box leaves clickedButton as Cancel or null, so anything but Replace
    // counts as no.
    return box.clickedButton() == replace;
}

bool MovieOutputDialogs::AskCompressionSettings(
    const QImage& testPicture, int width, int height, CompressionSettings& chosen)
{
    return CompressionSettingsDialog::Ask(mWindow, testPicture, width, height, chosen);
}

bool MovieOutputDialogs::AskPickAnotherFile(const QString& message, const QString& explanation)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Voyent Zozovo Vor"), message, QMessageBox::NoButton, mWindow);
    box.setInformativeText(explanation);
    MessageBoxText::ShowAsGiven(box);
    QPushButton* pick = box.addButton(QStringLiteral("Pick another file"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Unlike the replace question, here the default answer is to pick another file.
    box.setDefaultButton(pick);
    box.setWindowModality(mWindow ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == pick;
}

void MovieOutputDialogs::ShowMessage(const QString& text)
{
    ShowUserMessage(text);
}

} // namespace vy
