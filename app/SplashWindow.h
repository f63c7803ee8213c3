#pragma once

#include "platform/Picture.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QStackedWidget;
class QTimer;

namespace vy {

// The start-up splash and the About window, one window in two roles. At
// start-up it shows the description page modally and closes itself after
// 1.2 s; About shows the credits page and leaves it open. A click on the
// version number shows a build-status line.
class SplashWindow : public QDialog
{
    Q_OBJECT
public:
    // The open splash window, or a new one (built hidden).
    static SplashWindow* Instance();

    void SetPage(int page);
    // Shows the window modally; returns once it has closed.
    void ShowModal();

    // Controls, by their names.
    QStackedWidget* SplashPanel() const { return mSplashPanel; }
    QLabel* Labels(int index) const;
    QTimer* AutoHideTimer() const { return mAutoHideTimer; }
    QLabel* VersionText() const { return mVersionText; }
    QWidget* VersionClickArea() const { return mVersionClickArea; }
    QLabel* BuildStatusText() const { return mBuildStatusText; }

    static QString DescriptionText();
    static QString CreditsText();

    void VersionClickArea_MouseUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit SplashWindow(QWidget* parent = nullptr);
    void Layout();
    void CreateControls();
    void Event_Open();
    void AutoHideTimer_Action();
    void SetBackdrop(const PicturePtr& picture);

    QPixmap mBackdrop;
    QStackedWidget* mSplashPanel = nullptr;
    QLabel* mLabels[2] = { nullptr, nullptr };
    QTimer* mAutoHideTimer = nullptr;
    QLabel* mVersionText = nullptr;
    QWidget* mVersionClickArea = nullptr;
    QLabel* mBuildStatusText = nullptr;
};

} // namespace vy
