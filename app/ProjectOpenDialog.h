#pragma once

#include <QFileDialog>

namespace vy {

// File > Open: offers project packages and data files. A package is a folder:
// choosing one opens it instead of entering it, while other folders are entered.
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
    QString mChosenPackage;
};

} // namespace vy
