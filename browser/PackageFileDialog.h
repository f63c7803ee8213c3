#pragma once

#include "browser/PackageIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>

#include <functional>

class QLineEdit;

namespace vy {

// A file dialog of our own in which a project package is one item, as a
// document is: it shows with the project's picture, and choosing it (the
// accept button, a double-click, Return, or its path typed in full) takes it
// whole instead of entering it, while other folders are entered. A save
// dialog asks before it takes an existing item, as it does for a file, unless
// DontConfirmOverwrite leaves the question to its caller.
class PackageFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit PackageFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
        const QString& start = QString(), const QString& filter = QString());

    // The item chosen; a package is chosen as the folder itself.
    QString ChosenItem() const;

    // Why an item may not be chosen, or empty when it may: a refused item's
    // reason is shown, before any question about replacing it, and the
    // dialog stays open for another choice.
    void SetRefusal(std::function<QString(const QString& path)> refusal) { mRefusal = std::move(refusal); }

public slots:
    void accept() override;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    // A package entered (double-clicked, or typed and entered) is chosen instead.
    void DirectoryEntered(const QString& folder);
    // The path in the name field, made absolute against the shown folder; empty when none.
    QString TypedItem() const;
    // The item selected in the dialog's list, which may be a package folder.
    QString SelectedInView() const;
    // Ends the dialog with an existing item, once a save dialog has asked.
    void ChooseExisting(const QFileInfo& item);
    // Saving onto a package is no opening of a folder: the button keeps its caption.
    void KeepSaveCaption();
    QLineEdit* NameField() const;
    // Shows why the item may not be chosen; false when it may.
    bool Refused(const QString& item);

    QString mChosenItem;
    std::function<QString(const QString& path)> mRefusal;
    PackageIconProvider mIcons;
};

} // namespace vy
