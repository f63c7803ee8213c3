/*
 * Builds the splash and About window from fixed pixel positions over a backdrop picture, keeping
 * at most one open through Instance. The constructor runs Layout, CreateControls and Event_Open in
 * that order, as Event_Open starts the timer that CreateControls makes. A stacked panel holds the
 * description and credits pages that SetPage switches; a widget over the version number has its
 * mouse events filtered to show the build line.
 */
#include "app/SplashWindow.h"

#include "app/App.h"
#include "app/Version.h"
#include "stock/StockPictures.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

namespace vy {

namespace {
// Goes null when the window is deleted, which delete-on-close does on any close, so the next
// Instance builds a fresh window.
QPointer<SplashWindow>& Current()
{
    static QPointer<SplashWindow> window;
    return window;
}

QFont TextFont(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

QFont SmallSystemFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// A label in window coordinates placed on a page of the panel.
void PlaceOnPage(QWidget* widget, const QRect& windowRect, const QPoint& panelOrigin)
{
    // Example: the description label at (333, 232) in the window lands at (21, 53) on its page, as
    // the panel starts at (312, 179).
    widget->setGeometry(windowRect.translated(-panelOrigin));
}
} // namespace

SplashWindow* SplashWindow::Instance()
{
    if (!Current())
        Current() = new SplashWindow;
    return Current();
}

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    Event_Open();
}

void SplashWindow::Layout()
{
    setObjectName(QStringLiteral("SplashWindow"));
    setWindowTitle(QStringLiteral("Voyent Zozovo Vor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(600, 450);
    // Event_Open later replaces this backdrop and size, so the window ends at 600 × 400 with the
    // second picture.
    SetBackdrop(TheVoyentEffectSplash());
}

void SplashWindow::CreateControls()
{
    const QPoint panelOrigin(312, 179);
    mSplashPanel = new QStackedWidget(this);
    mSplashPanel->setObjectName(QStringLiteral("SplashPanel"));
    mSplashPanel->setGeometry(QRect(panelOrigin, QSize(274, 222)));

    for (int page = 0; page < 2; ++page) {
        auto* pageWidget = new QWidget(mSplashPanel);
        mSplashPanel->addWidget(pageWidget);
        auto* label = new QLabel(pageWidget);
        label->setObjectName(QStringLiteral("Labels"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        // Plain text shows the texts literally, with no rich-text reading.
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        // The text colour is fixed to black whatever the current palette gives.
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        mLabels[page] = label;
    }
    PlaceOnPage(mLabels[0], QRect(333, 232, 244, 137), panelOrigin);
    mLabels[0]->setFont(TextFont(QStringLiteral("Verdana"), 13));
    mLabels[0]->setText(DescriptionText());
    PlaceOnPage(mLabels[1], QRect(331, 180, 246, 212), panelOrigin);
    mLabels[1]->setFont(TextFont(QStringLiteral("Verdana"), 12));
    mLabels[1]->setText(CreditsText());
    mSplashPanel->setCurrentIndex(0);

    mAutoHideTimer = new QTimer(this);
    mAutoHideTimer->setObjectName(QStringLiteral("AutoHideTimer"));
    mAutoHideTimer->setSingleShot(true);
    // Fires once, 1200 ms after Event_Open starts it.
    mAutoHideTimer->setInterval(1200);
    connect(mAutoHideTimer, &QTimer::timeout, this, &SplashWindow::AutoHideTimer_Action);

    mVersionText = new QLabel(GetVersionString(), this);
    mVersionText->setObjectName(QStringLiteral("VersionText"));
    mVersionText->setGeometry(574, 78, 28, 20);
    mVersionText->setFont(SmallSystemFont(9));
    mVersionText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Lies over the version number and catches clicks on it; draws nothing.
    mVersionClickArea = new QWidget(this);
    mVersionClickArea->setObjectName(QStringLiteral("VersionClickArea"));
    mVersionClickArea->setGeometry(572, 73, 29, 28);
    mVersionClickArea->setFocusPolicy(Qt::NoFocus);
    // Made after the version label, so it lies above it and gets the mouse events, which
    // eventFilter handles.
    mVersionClickArea->installEventFilter(this);

    mBuildStatusText = new QLabel(this);
    mBuildStatusText->setObjectName(QStringLiteral("BuildStatusText"));
    mBuildStatusText->setGeometry(451, 154, 152, 28);
    mBuildStatusText->setFont(SmallSystemFont(10));
    mBuildStatusText->setWordWrap(true);
    mBuildStatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SplashWindow::Event_Open()
{
    SetBackdrop(VYOKPro());
    setFixedSize(600, 400);
    const App* app = App::Instance();
    // The timer starts only while the application is missing or not yet up and running, so the
    // start-up splash closes itself while an About window opened later stays.
    if (!app || !app->mProductUpAndRunning)
        mAutoHideTimer->start();
}

void SplashWindow::AutoHideTimer_Action()
{
    // With delete-on-close this also deletes the window, and an exec running in ShowModal returns.
    close();
}

QString SplashWindow::DescriptionText()
{
    return QStringLiteral("Add zest to your vacation videos by using \"Voyent Effect\".  \n\n")
        + QStringLiteral("You can create a video travel log of all the places you visit and then turn it into a movie "
                         "that iMovie\u2122 and other movie editors will recognize.");
}

QString SplashWindow::CreditsText()
{
    // %1 takes the version text, so the credits show the same version as the version label.
    return QStringLiteral("Voyent Zozovo Vor %1 for Linux\n\n").arg(GetVersionString())
        + QStringLiteral("Made with Qt and FFmpeg.\n\n")
        + QStringLiteral("The built-in maps are drawn with the Generic Mapping Tools from the public-domain "
                         "GSHHG coastlines and the Digital Chart of the World borders.");
}

void SplashWindow::SetBackdrop(const PicturePtr& picture)
{
    // Without its picture the window has no backdrop; everything else works.
    mBackdrop = picture ? picture->ToPixmap() : QPixmap();
    update();
}

QLabel* SplashWindow::Labels(int index) const
{
    // Only 0 and 1 name a label; other indexes give nullptr.
    return index >= 0 && index < 2 ? mLabels[index] : nullptr;
}

void SplashWindow::SetPage(int page)
{
    mSplashPanel->setCurrentIndex(page);
    // Any page other than 0 gets the About title.
    setWindowTitle(page == 0 ? QStringLiteral("Voyent Zozovo Vor") : QStringLiteral("About Voyent Zozovo Vor"));
}

void SplashWindow::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    // exec runs its own event loop until the window closes; the auto-hide timer can end it.
    exec();
}

void SplashWindow::VersionClickArea_MouseUp()
{
    const App* app = App::Instance();
    // Without an application object the line reports threads off.
    const bool threaded = app && app->IsThreaded();
    mBuildStatusText->setText(QStringLiteral("Linux build, Qt ") + QString::fromLatin1(QT_VERSION_STR)
        + QStringLiteral("\nThreads: ") + (threaded ? QStringLiteral("On") : QStringLiteral("Off")));
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mVersionClickArea) {
        // Taking the press makes the release come to the canvas too.
        if (event->type() == QEvent::MouseButtonPress)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            VersionClickArea_MouseUp();
            // Handled here, the release goes no further; other events, and events on other
            // objects, go to QDialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SplashWindow::paintEvent(QPaintEvent* event)
{
    if (!mBackdrop.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, mBackdrop);
    }
    QDialog::paintEvent(event);
}

} // namespace vy
