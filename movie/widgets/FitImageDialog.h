#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QRadioButton;

namespace vy {

class ActionCancelButtons;

// Asks how a backdrop picture whose size differs from the frame is fitted:
// "Zoom to Center" or "Letter Box". One dialog for the whole application,
// hidden between uses, so the last choice is preselected next time, in
// every project window.
class FitImageDialog : public QDialog
{
    Q_OBJECT

public:
    // The application's one instance, made on first use.
    static FitImageDialog* Instance();

    // Shows the dialog modally over the project window with the notice of
    // the ideal picture size. The fit mode chosen (true: letter box), or
    // nothing when the user cancelled.
    static std::optional<bool> ChooseFitMode(QWidget* window, const QString& notice);

    // True when the dialog was left with Cancel.
    bool mCanceled = false;

    // 0 "Zoom to Center", 1 "Letter Box".
    QRadioButton* FitImageChoice(int index) const;
    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }
    QLabel* IdealPicSizeNotice() const { return mNotice; }

    // Escape and the window's close button count as Cancel.
    void reject() override;

private:
    FitImageDialog();

    void OKCancelButtons_CancelButtonPressed();
    void OKCancelButtons_ActionButtonPressed();

    QLabel* mQuestion;
    QLabel* mNotice;
    QRadioButton* mZoom;
    QRadioButton* mLetterBox;
    ActionCancelButtons* mOKCancelButtons;
};

} // namespace vy
