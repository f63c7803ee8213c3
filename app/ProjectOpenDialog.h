#pragma once

#include "app/PackageIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>

class QLineEdit;

namespace vy {

// File > Open: offers project packages and data files. A package is a folder
// shown as one item with the project's picture: choosing it (Open, a
// double-click, Return) opens it instead of entering it, while other folders
// are entered.
class ProjectOpenDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit ProjectOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog application-modal; the chosen item, or empty when cancelled.
    static QString AskForProject(QWidget* parent);

    QString ChosenItem() const;

public slots:
    void accept() override;

private:
    // A package entered (double-clicked, or typed and entered) is opened instead.
    void DirectoryEntered(const QString& folder);
    // The path in the name field, made absolute against the shown folder; empty when none.
    QString TypedItem() const;
    // The item selected in the dialog's list, which may be a package folder.
    QString SelectedInView() const;
    // Ends the dialog with the item chosen.
    void AcceptItem(const QFileInfo& item);
    QLineEdit* NameField() const;

    QString mChosenItem;
    PackageIconProvider mIcons;
};

} // namespace vy
