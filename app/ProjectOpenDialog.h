#pragma once

#include "browser/PackageFileDialog.h"

namespace vy {

// File > Open: offers project packages and data files. A package is a folder
// shown as one item with the project's picture: choosing it (Open, a
// double-click, Return) opens it instead of entering it, while other folders
// are entered.
class ProjectOpenDialog : public PackageFileDialog
{
    Q_OBJECT
public:
    explicit ProjectOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog application-modal; the chosen item, or empty when cancelled.
    static QString AskForProject(QWidget* parent);
};

} // namespace vy
