#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace vy {

class ActionCancelButtons;
class CustomFormatHost;

// The dialog in which the user creates a custom video format or changes one:
// name, frame width, frame height and frames per second. OK files the format
// in the registry, rebuilds the Format menu and brings the project windows up
// to date: a new format goes to the front-most project window, an edited one
// (also one given a new name) to every window that used it.
class CustomFormatWindow : public QDialog
{
    Q_OBJECT

public:
    // Opens a new dialog, modal to the window when one is given, for the
    // format of that name (empty: a new format) and returns when it has closed.
    static void AddEditFormat(CustomFormatHost& host, QWidget* window, const QString& name);

    // Builds the dialog and fills its fields (AddEditFormatCore without the showing).
    CustomFormatWindow(CustomFormatHost& host, QWidget* window, const QString& name);

    // Shows the dialog modally and returns when it has closed.
    void ShowTheWindow();

    QLineEdit* NameField() const { return mNameField; }
    QLineEdit* WidthField() const { return mWidthField; }
    QLineEdit* HeightField() const { return mHeightField; }
    QLineEdit* FPSField() const { return mFPSField; }
    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }

protected:
    bool event(QEvent* event) override;
    // The close box and Escape cancel.
    void reject() override;

private:
    void PopulateFields();
    bool IsInputValid();
    void OKCancelButtons_ActionButtonPressed();
    void OKCancelButtons_CancelButtonPressed();
    void Event_Activate();

    CustomFormatHost& mHost;
    // Name of the format being edited; empty for a new format.
    QString mOriginalFormatName;
    // The project window the dialog works for: the one it was opened with,
    // then the front-most one each time the dialog becomes active.
    QPointer<QWidget> mMainWindow;
    // The dialog has been activated (and has then taken the front window).
    bool mActivated = false;

    QLineEdit* mNameField;
    QLabel* mNameCaption;
    QLabel* mWidthCaption;
    QLineEdit* mWidthField;
    QLabel* mHeightCaption;
    QLineEdit* mHeightField;
    QLabel* mFPSCaption;
    QLineEdit* mFPSField;
    ActionCancelButtons* mOKCancelButtons;
};

} // namespace vy
