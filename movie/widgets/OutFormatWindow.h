#pragma once

#include <QDialog>
#include <QList>

class QRadioButton;

namespace vy {

class ActionCancelButtons;

// Asks, when the user generates a movie, which kind of output to make: a
// movie with compression settings (0), an uncompressed movie (1) or a folder
// of JPEG frames (2); -1 when the user cancels. A new dialog is made for each
// use, so it always opens on the first choice.
class OutFormatWindow : public QDialog
{
    Q_OBJECT

public:
    explicit OutFormatWindow(QWidget* parent = nullptr);

    // The outcome: the chosen kind, or -1 after Cancel.
    int mExportType = 0;

    QRadioButton* OutFormatRadio(int index) const { return mOutFormatRadio.value(index); }
    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }

    // Shows the dialog modal to the window (when given) and returns the
    // choice once a button of the strip has closed it.
    int GetOutFormat(QWidget* window);

protected:
    // The close box and Escape cancel.
    void reject() override;

private:
    void OKCancelButtons_ActionButtonPressed();
    void OKCancelButtons_CancelButtonPressed();

    QList<QRadioButton*> mOutFormatRadio;
    ActionCancelButtons* mOKCancelButtons;
};

} // namespace vy
