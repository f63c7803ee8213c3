#include "browser/PackageFileDialog.h"

#include "controls/MessageBoxText.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

namespace vy {

PackageFileDialog::PackageFileDialog(
    QWidget* parent, const QString& caption, const QString& start, const QString& filter)
    : QFileDialog(parent, caption, start, filter)
{
    // Our own dialog, so that a package folder can be chosen as a whole.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setIconProvider(&mIcons);
    // Started at a package (a saved project's Save As), the dialog opens beside
    // it with its name ready, never inside it.
    if (const QFileInfo startItem(start); PackageIconProvider::IsPackage(startItem)) {
        setDirectory(startItem.absolutePath());
        selectFile(startItem.fileName());
    }
    connect(this, &QFileDialog::directoryEntered, this, &PackageFileDialog::DirectoryEntered);
    // After the dialog's own handlers, which caption the button for a folder.
    if (QLineEdit* name = NameField())
        connect(name, &QLineEdit::textChanged, this, &PackageFileDialog::KeepSaveCaption);
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel())
        connect(
            list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PackageFileDialog::KeepSaveCaption);
}

void PackageFileDialog::DirectoryEntered(const QString& folder)
{
    const QFileInfo info(folder);
    if (!PackageIconProvider::IsPackage(info) || result() == QDialog::Accepted)
        return;
    // Back in the folder that holds it, so the dialog never shows its inside.
    setDirectory(info.absolutePath());
    ChooseExisting(info);
}

bool PackageFileDialog::Refused(const QString& item)
{
    const QString why = mRefusal && !item.isEmpty() ? mRefusal(item) : QString();
    if (why.isEmpty())
        return false;
    QMessageBox box(QMessageBox::Warning, windowTitle(), why, QMessageBox::Ok, this);
    MessageBoxText::ShowAsGiven(box);
    box.exec();
    return true;
}

void PackageFileDialog::done(int result)
{
    // Every way of choosing ends here.
    if (result == QDialog::Accepted && Refused(ChosenItem())) {
        mChosenItem.clear();
        return;
    }
    QFileDialog::done(result);
}

void PackageFileDialog::ChooseExisting(const QFileInfo& item)
{
    if (Refused(item.absoluteFilePath()))
        return;
    if (acceptMode() == QFileDialog::AcceptSave && !testOption(QFileDialog::DontConfirmOverwrite)) {
        // The dialog's own question about an existing file.
        QMessageBox box(QMessageBox::Warning, windowTitle(),
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(item.fileName()),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        MessageBoxText::ShowAsGiven(box);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    mChosenItem = item.absoluteFilePath();
    QDialog::accept();
}

void PackageFileDialog::KeepSaveCaption()
{
    if (acceptMode() != QFileDialog::AcceptSave || !PackageIconProvider::IsPackage(QFileInfo(selectedFiles().value(0))))
        return;
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr)
        save->setText(QFileDialog::tr("&Save"));
}

void PackageFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // The mode and options set since the start captioned the button anew.
    KeepSaveCaption();
}

QLineEdit* PackageFileDialog::NameField() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString PackageFileDialog::ChosenItem() const
{
    if (!mChosenItem.isEmpty())
        return mChosenItem;
    return selectedFiles().value(0);
}

QString PackageFileDialog::SelectedInView() const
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

QString PackageFileDialog::TypedItem() const
{
    const QLineEdit* name = NameField();
    const QString text = name ? name->text().trimmed() : QString();
    if (text.isEmpty())
        return {};
    return QDir::cleanPath(directory().absoluteFilePath(QDir::fromNativeSeparators(text)));
}

void PackageFileDialog::accept()
{
    // A path typed in full is taken as typed: while it is typed the dialog's
    // completion selects every folder on the way ("/", "/tmp", ...), and the
    // standard handling would go to the first of them.
    const QFileInfo typed(TypedItem());
    if (!typed.filePath().isEmpty() && typed.exists()) {
        if (PackageIconProvider::IsPackage(typed) || !typed.isDir())
            return ChooseExisting(typed);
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
            return ChooseExisting(QFileInfo(item));
    QFileDialog::accept();
}

} // namespace vy
