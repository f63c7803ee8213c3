#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace vy {

class ActionCancelButtons;

// The small modal window in which the user types the full path of a folder
// to browse. OK answers the folder the text names; Cancel and the close box
// answer nothing.
class FullPathWindow : public QDialog
{
    Q_OBJECT
public:
    explicit FullPathWindow(QWidget* parent = nullptr);

    // Puts the start folder's path into the field, runs the window modally and
    // returns the folder typed, or an empty path when cancelled or when the
    // text is not an absolute path.
    QString AskUserForFolderItem(const QString& startFolder);

    // The absolute, cleaned path a typed text names: an absolute path or a
    // local "file:" URL, surrounding white space ignored; empty for anything else.
    static QString FolderFromTypedPath(const QString& text);

    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }
    QLineEdit* PathField() const { return mPathField; }

    void OKCancelButtons_ActionButtonPressed();
    void OKCancelButtons_CancelButtonPressed();

private:
    QLabel* mPrompt;
    QLineEdit* mPathField;
    ActionCancelButtons* mOKCancelButtons;
    QString mPathFolderItem;
};

} // namespace vy
