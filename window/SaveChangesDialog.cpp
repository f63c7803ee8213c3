/*
 * Asks, in a box modal to the project window, whether to save a changed project before the window
 * closes, and turns the answer into whether closing may go on.
 */
#include "window/SaveChangesDialog.h"

#include "controls/MessageBoxText.h"
#include "window/MainWindow.h"

#include <QMessageBox>
#include <QPushButton>

namespace vy::SaveChangesDialog {

namespace {
enum class Answer { Save, Cancel, DontSave };

Answer Ask(MainWindow& window)
{
    QMessageBox box(&window);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Do you want to save changes to the document before closing?"));
    box.setInformativeText(QStringLiteral("If you don't save, your changes will be lost."));
    MessageBoxText::ShowAsGiven(box);
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("&Don't Save"), QMessageBox::DestructiveRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // Closing the box with Escape counts as Cancel, and any result other than Save or Don't Save
    // falls through to Cancel.
    if (box.clickedButton() == save)
        return Answer::Save;
    if (box.clickedButton() == dontSave)
        return Answer::DontSave;
    return Answer::Cancel;
}
} // namespace

bool AskUser(MainWindow& window)
{
    switch (Ask(window)) {
    case Answer::Save:
        // Saves into the window's current project folder; the window may close only when
        // HandleSave reports true.
        return window.HandleSave(window.GetProjectFolder());
    case Answer::DontSave:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

} // namespace vy::SaveChangesDialog
