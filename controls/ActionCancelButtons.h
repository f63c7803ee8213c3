#pragma once

#include <QWidget>

class QPushButton;

namespace vy {

// The OK/Cancel strip of the program's dialogs. When its window opens it
// docks itself into the bottom-right corner of its parent and follows that
// corner on resizing. Return presses the action button and Escape the Cancel
// button, whichever control of the window has the focus. The strip neither
// closes nor hides the window; that is the host's job.
class ActionCancelButtons : public QWidget
{
    Q_OBJECT

public:
    explicit ActionCancelButtons(QWidget* parent = nullptr);

    QPushButton* ActionButton() const { return mActionButton; }
    QPushButton* CancelButton() const { return mCancelButton; }

signals:
    void ActionButtonPressed();
    void CancelButtonPressed();
    // After the strip has docked itself, when its window opens.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Dock();

    QPushButton* mActionButton;
    QPushButton* mCancelButton;
    bool mOpened = false;
};

} // namespace vy
