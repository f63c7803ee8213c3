#include "window/MainWindow.h"

#include "browser/PackageFileDialog.h"
#include "browser/WindowExtensions.h"
#include "controls/MessageBoxText.h"
#include "editors/IconChoiceWindow.h"
#include "model/BackgroundSegment.h"
#include "model/Globals.h"
#include "model/MapKeySegment.h"
#include "movie/FxMovie.h"
#include "movie/JobRunner.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/FitImageDialog.h"
#include "movie/widgets/MovieControl.h"
#include "movie/widgets/MovieOutputDialogs.h"
#include "movie/widgets/OptionsWindow.h"
#include "movie/widgets/OutFormatWindow.h"
#include "movie/widgets/PlayStopButton.h"
#include "persistence/FileTypes.h"
#include "persistence/FolderItemExtensions.h"
#include "persistence/Prefs.h"
#include "platform/AssertReporter.h"
#include "platform/NativePath.h"
#include "platform/NumberText.h"
#include "platform/UserMessage.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "stock/StockPictures.h"
#include "timeline/EffectView.h"
#include "timeline/LayerNameEditor.h"
#include "timeline/VoyentEffect.h"
#include "window/SaveChangesDialog.h"
#include "window/WindowGeometry.h"
#include "window/WindowManagerState.h"
#include "window/WindowServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace vy {

namespace {
const QString kPlayCaption = QString::fromUtf8("\u25B6");
const QString kStopCaption = QString::fromUtf8("\u25A0");
const QString kDefaultPackageName = QStringLiteral("My Voyent Zozovo Vorject.vyop");
// Every extension of the "Image File" type that Qt reads (PICT it cannot).
const QString kMapPictureFilter
    = QStringLiteral("Image File (*.jpeg *.jpg *.jpe *.jfif *.bmp *.tif *.tiff *.gif *.png)");
// How long the window waits for the window manager to frame it once it is
// exposed, or to give it back its place and size once it is no longer
// maximized or full screen; and how long after a fit a frame the window
// manager announces late still counts. Openbox has framed a window by the
// time it is exposed, and gives it back its place just after Qt hears of its
// state, but may announce the frame of that state only after the window has
// moved there. The wait decides alone only when no frame ever comes (no
// window manager, or one that frames nothing).
constexpr int kWindowManagerWaitMs = 500;
} // namespace

MainWindow::MainWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    mMovie = FxMovie::Create(this);
    mOutputDialogs = std::make_unique<MovieOutputDialogs>(this);
    mMovie->Export().SetOutputHost(mOutputDialogs.get());

    setWindowTitle(QStringLiteral("Voyent Zozovo Vor[*]"));
    // A close box and a minimise button, no maximise button: the window's size follows its video format.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(680, 600);
    setMaximumSize(32000, 32000);
    mWindowManagerWait = new QTimer(this);
    mWindowManagerWait->setSingleShot(true);
    mWindowManagerWait->setInterval(kWindowManagerWaitMs);
    connect(mWindowManagerWait, &QTimer::timeout, this, [this] {
        mSettled = true;
        mComingBack = false;
        FitWhenDue();
    });
    if (WindowServices* services = GetWindowServices()) {
        services->InstallMenuBar(this,
            {
                { QStringLiteral("FormatNTSC"), [this] { return onFormatNTSC(); } },
                { QStringLiteral("FormatPAL"), [this] { return onFormatPAL(); } },
                { QStringLiteral("Format720p"), [this] { return onFormat720p(); } },
                { QStringLiteral("Format1080p"), [this] { return onFormat1080p(); } },
                { QStringLiteral("EditLeadInOut"), [this] { return onEditLeadInOut(); } },
                { QStringLiteral("FileSaveAs"), [this] { return onFileSaveAs(); } },
                { QStringLiteral("FileSave"), [this] { return onFileSave(); } },
                { QStringLiteral("FileCloseWindow"), [this] { return onFileCloseWindow(); } },
            });
    }
    CreateControls();
    SetContentSize(1000, 533);
    // The controls' own opening: the preview takes the window, "NTSC" and one-second leads.
    mMovieView->Open(this);
    mEffectViewer->Bind(this, mMovie);
    mVoyent->Bind(this, mMovieView, mMovie);
    mVoyent->SetIconChooser([](QWidget* window, TripIconHandOff& handOff) {
        const auto chosen
            = IconChoiceWindow::ChooseIcon(window, handOff.mIcon, handOff.mTrailColor, handOff.mTrailWidth);
        if (!chosen)
            return false;
        handOff.mIcon = *chosen;
        return true;
    });
    Event_Open();
}

MainWindow::~MainWindow()
{
    // The document outlives nothing that points back at this window.
    if (mMovie)
        mMovie->SetProjectHost(nullptr);
}

void MainWindow::CreateControls()
{
    mContent = new QWidget(this);
    setCentralWidget(mContent);

    mEffectGroup = new QGroupBox(mContent);
    mEffectGroup->setGeometry(738, 8, 254, 487);
    mEffectPanel = new QStackedWidget(mEffectGroup);
    mEffectPanel->setGeometry(4, 4, 246, 479);
    mVoyent = new VoyentEffect;
    mVoyent->setFocusPolicy(Qt::NoFocus);
    mEffectPanel->addWidget(mVoyent);
    mEffectPanel->addWidget(new QWidget);
    mEffectPanel->setCurrentIndex(0);

    mMovieView = new MovieControl(mContent);
    mMovieView->setGeometry(9, 9, 720, 480);
    mMovieView->setFocusPolicy(Qt::StrongFocus);
    // Named for screen readers and the end-to-end tests, which find controls by name.
    mMovieView->setAccessibleName(QStringLiteral("Map"));
    connect(mMovieView, &MovieControl::MouseUp, this, [this](int, int) { setFocus(); });

    mLoadBackdropButton = new QPushButton(QStringLiteral("Change Map"), mContent);
    mLoadBackdropButton->setGeometry(8, 500, 122, 20);
    connect(mLoadBackdropButton, &QPushButton::clicked, this, &MainWindow::LoadBackdropButton_Action);

    mPlayMovieButton = new PlayStopButton(mContent);
    mPlayMovieButton->setText(kPlayCaption);
    mPlayMovieButton->setGeometry(300, 500, 122, 20);
    connect(mPlayMovieButton, &QPushButton::clicked, this, &MainWindow::PlayMovieButton_Action);

    mGenerateMovieButton = new QPushButton(QStringLiteral("Generate Movie"), mContent);
    mGenerateMovieButton->setGeometry(608, 500, 122, 20);
    connect(mGenerateMovieButton, &QPushButton::clicked, this, &MainWindow::GenerateMovieButton_Action);

    mEffectViewer = new EffectView(mContent);
    mEffectViewer->setGeometry(9, 532, 979, 100);
    mEffectViewer->mTickScale = 5;
    mEffectViewer->setAccessibleName(QStringLiteral("Timeline"));
    mEffectViewer->hide();
    connect(mMovieView, &MovieControl::MovieChanged, mEffectViewer, &EffectView::MovieChanged);

    mRenderProgress = new QProgressBar(mContent);
    mRenderProgress->setGeometry(741, 504, 246, 20);
    mRenderProgress->setRange(0, 100);
    mRenderProgress->setValue(0);
    mRenderProgress->setTextVisible(false);
    mRenderProgress->hide();

    mMovieLengthText = new QLabel(QStringLiteral("total duration"), mContent);
    mMovieLengthText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = mMovieLengthText->font();
    small.setPointSize(10);
    mMovieLengthText->setFont(small);
    // As high as a line of its font, whichever font the desktop gives.
    mMovieLengthText->setGeometry(9, 631, 978, mMovieLengthText->fontMetrics().height());
    mMovieLengthText->hide();
}

QSize MainWindow::ContentSize() const
{
    return mContent ? mContent->size() : size();
}

void MainWindow::SetContentSize(int width, int height)
{
    // The sizes of the layout are the content area's; the menu bar sits above it.
    const int extra = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(width, height + extra);
    if (mContent && mContent->size() != QSize(width, height))
        mContent->resize(width, height);
}

void MainWindow::Event_Open()
{
    mEffectViewer->show();
    mMovieLengthText->show();
    SetContentSize(1000, 645);
    mInitialExtraWindowWidth = ContentSize().width() - mMovieView->width();
    mInitialExtraWindowHeight = ContentSize().height() - mMovieView->height();
    mMinEffectHeight = mEffectGroup->height();
    mVideoFormat.clear();
    SetVideoFormat(WindowFormats().UsableFormatName(Prefs::GetString(QStringLiteral("VideoFormat"), QString(), false)));
    // The leads are whole seconds at the window's own format, not at NTSC's rate.
    mMovieView->SetDefaultLeads();
    setFocus();
    SetDirtyFlag(false);
}

// ---------------------------------------------------------------------------
// Unsaved changes and folder

void MainWindow::SetDirtyFlag(bool dirty)
{
    mDirtyFlag = dirty;
    WindowExtensions::UpdateDirtyWindowUI(this, dirty);
}

QString MainWindow::GetProjectFolder() const
{
    return mProjectFolder;
}

std::shared_ptr<MovieHost> MainWindow::GetMovieDocument() const
{
    return mMovie;
}

void MainWindow::TripSegmentChanged()
{
    if (mVoyent)
        mVoyent->TripSegmentChanged();
    if (mEffectViewer)
        mEffectViewer->Refresh();
    if (mMovieView)
        mMovieView->Update(false);
}

// ---------------------------------------------------------------------------
// Saving

QString MainWindow::SuggestedSaveName() const
{
    return mProjectFolder.isEmpty() ? kDefaultPackageName : QFileInfo(mProjectFolder).fileName();
}

bool MainWindow::HandleSave(const QString& folder)
{
    if (RefuseWhileBusy())
        return false;
    // A shortcut leaves the focus where it was: a layer name still being typed is saved too.
    mEffectViewer->LayerNameEdit()->CommitIfOpen();
    QString target = folder;
    bool asked = false;
    if (target.isEmpty()) {
        const QString start = mProjectFolder.isEmpty()
            ? QDir::home().filePath(kDefaultPackageName)
            : QFileInfo(mProjectFolder).absolutePath() + QLatin1Char('/') + SuggestedSaveName();
        target = AskSavePackage(start);
        if (target.isEmpty())
            return false;
        asked = true;
    }
    target = FolderItemExtensions::GetFolderItemWithExtension(target, QStringLiteral(".vyop"));
    const QString absoluteTarget = QFileInfo(target).absoluteFilePath();

    // A project opened from a folder without the extension is saved beside it
    // under the extension: another item there is not the window's own either.
    const bool elsewhere = asked || absoluteTarget != QFileInfo(folder).absoluteFilePath();
    // Saving onto another existing item asks first; the window's own package does not.
    if (elsewhere && QFileInfo::exists(absoluteTarget)
        && QFileInfo(absoluteTarget).canonicalFilePath() != QFileInfo(mProjectFolder).canonicalFilePath()) {
        QMessageBox box(QMessageBox::Question, asked ? QStringLiteral("Save As") : QStringLiteral("Save"),
            QStringLiteral("\"%1\" already exists. Do you want to replace it?").arg(QFileInfo(target).fileName()),
            QMessageBox::Yes | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        MessageBoxText::ShowAsGiven(box);
        if (box.exec() != QMessageBox::Yes)
            return false;
    }

    // Two windows writing one package would overwrite each other's work.
    if (WindowServices* services = GetWindowServices();
        services && services->IsProjectOpenElsewhere(absoluteTarget, this)) {
        ShowUserMessage(QStringLiteral("\"%1\" is open in another window. Please close it there first or save "
                                       "under another name.")
                            .arg(QFileInfo(absoluteTarget).fileName()));
        return false;
    }

    // The Format element carries the window's name of its format.
    const auto format = GetVideoFormat();
    ProjectWriter writer;
    if (!writer.Save(
            absoluteTarget, *mMovie, VideoFormat(mVideoFormat, format->Width(), format->Height(), format->FPS()))) {
        ShowUserMessage(writer.ErrorText());
        return false;
    }
    SetProjectFolder(absoluteTarget);
    if (WindowServices* services = GetWindowServices())
        services->AddRecentItem(absoluteTarget);
    SetDirtyFlag(false);
    return true;
}

QString MainWindow::AskSavePackage(const QString& start)
{
    PackageFileDialog dialog(this, QStringLiteral("Save As"), start, QStringLiteral("Voyent Zozovo Vorject (*.vyop)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // HandleSave asks about an existing item itself, naming the package it writes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenItem() : QString();
}

void MainWindow::SetProjectFolder(const QString& folder)
{
    mProjectFolder = folder;
    if (folder.isEmpty()) {
        WindowServices* services = GetWindowServices();
        SetWindowName(services ? services->FindUniqueWindowName() : QStringLiteral("Untitled"));
    } else {
        SetWindowName(NativePath::Display(QFileInfo(folder).fileName()));
    }
    WindowExtensions::SetProxyIcon(this, folder, VoyentFileTypes::VoyentEffectProject());
}

void MainWindow::SetWindowName(const QString& name)
{
    mCoreWindowName = name;
    setWindowTitle(name + QStringLiteral("[*]"));
}

// ---------------------------------------------------------------------------
// Opening

bool MainWindow::HandleOpen(const QString& folder, const QString& text)
{
    if (mJobRunning)
        return false;

    // Read into a document of its own: the window stays exactly as it was
    // until the reading has finished.
    ProjectReader::Defaults defaults;
    defaults.mFormat = GetVideoFormat();
    defaults.mLeadInFrames = mMovie->GetLeadInFrames(true);
    defaults.mLeadOutFrames = mMovie->GetLeadOutFrames(true);
    defaults.mBackdropWrapsX = mMovieView->mBackdropWrapsX;
    defaults.mBackdropWrapsY = mMovieView->mBackdropWrapsY;
    defaults.mBackdropForFormat = [this](const VideoFormat& format) { return mMovieView->BackdropForFormat(format); };
    ProjectReader reader(WindowFormats());
    if (!reader.Read(folder, text, defaults)) {
        if (!reader.ErrorText().isEmpty())
            ShowUserMessage(reader.ErrorText());
        return false;
    }

    // Now the window takes the project: format, document, folder and title.
    const std::shared_ptr<VideoFormat>& format = reader.Format();
    if (reader.IsNewFormat())
        AddCustomVideoFormat(format);
    mMovieView->TakeFormatOfReadProject(*format, reader.Document()->BackdropReadFromProject());
    mMovie->TakeProjectFrom(*reader.Document());
    TakeVideoFormat(*format);
    SetProjectFolder(folder);
    mMovie->SetSelectedLayer(mMovie->GetFirstSelectedLayer(), true);
    mEffectViewer->UpdateVScroller();
    if (auto mapKey = mMovie->GetMapKeySegment())
        mEffectViewer->MapKeyToggle()->setChecked(mapKey->mEnabled);
    mMovieView->Update(false);
    update();
    SetDirtyFlag(false);
    return true;
}

void MainWindow::AddCustomVideoFormat(const std::shared_ptr<VideoFormat>& format)
{
    WindowFormats().AddOrAlterCustomVideoFormat(format);
    if (WindowServices* services = GetWindowServices())
        services->UpdateFormatMenuItems();
}

// ---------------------------------------------------------------------------
// Video format and insert mode

void MainWindow::SetVideoFormat(const QString& name)
{
    if (auto format = WindowFormats().GetNamedVideoFormat(name))
        SetVideoFormat(*format);
}

void MainWindow::SetVideoFormat(const VideoFormat& format)
{
    if (RefuseWhileBusy())
        return;
    if (!mMovieView->SetVideoFormat(format))
        return;
    TakeVideoFormat(format);
    SetDirtyFlag(true);
}

void MainWindow::TakeVideoFormat(const VideoFormat& format)
{
    FitToBestScreen(format.Width(), format.Height());
    mVideoFormat = format.Name();
    Prefs::Set(QStringLiteral("VideoFormat"), mVideoFormat);
    SetMovieLengthText();
    if (WindowServices* services = GetWindowServices())
        services->VideoFormatChanged(this);
}

std::shared_ptr<VideoFormat> MainWindow::GetVideoFormat() const
{
    return WindowFormats().GetNamedVideoFormat(mVideoFormat);
}

void MainWindow::ChangeInsertPointMode(int mode)
{
    if (mode >= 1) {
        if (const auto cursor = NewPointCursor())
            mMovieView->setCursor(*cursor);
    } else {
        mMovieView->setCursor(Qt::ArrowCursor);
    }
    mMovieView->mInsertMode = mode;
}

bool MainWindow::onFormatNTSC()
{
    SetVideoFormat(QStringLiteral("NTSC"));
    return false;
}

bool MainWindow::onFormatPAL()
{
    SetVideoFormat(QStringLiteral("PAL"));
    return false;
}

bool MainWindow::onFormat720p()
{
    SetVideoFormat(QStringLiteral("720p"));
    return false;
}

bool MainWindow::onFormat1080p()
{
    SetVideoFormat(QStringLiteral("1080p"));
    return false;
}

bool MainWindow::onEditLeadInOut()
{
    if (RefuseWhileBusy())
        return false;
    OptionsWindow options(this, mMovieView->mTargetFPS, mMovie->GetLeadInFrames(true), mMovie->GetLeadOutFrames(true),
        mMovieView->mBackdropWrapsX, mMovieView->mBackdropWrapsY);
    if (options.exec() == QDialog::Accepted) {
        mMovie->SetLeadFrames(options.LeadInFrames(), options.LeadOutFrames());
        mMovieView->mBackdropWrapsX = options.WrapsX();
        mMovieView->mBackdropWrapsY = options.WrapsY();
        mMovieView->Update(false);
        SetMovieLengthText();
        SetDirtyFlag(true);
    }
    return false;
}

bool MainWindow::onFileSaveAs()
{
    return HandleSave(QString());
}

bool MainWindow::onFileSave()
{
    HandleSave(mProjectFolder);
    return true;
}

bool MainWindow::onFileCloseWindow()
{
    close();
    return false;
}

// ---------------------------------------------------------------------------
// Sizing

void MainWindow::FitToBestScreen(int width, int height)
{
    const QScopedValueRollback fitting(mFitting, true);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = FindScreen();
    const QRect available = index < screens.size() ? screens[index]->availableGeometry() : QRect(0, 0, 4096, 4096);
    // The layout's sizes are the content area's: the whole window, with its
    // menu bar and the window manager's frame, has to fit the usable area.
    // Until the window manager has framed the window its frame counts as
    // nothing, and the fit stays due until it has.
    const QSize frame = FrameSize();
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    const QRect usable = available.adjusted(0, 0, -frame.width(), -(frame.height() + menuHeight));
    const auto fit
        = WindowGeometry::FitToScreen(width, height, mInitialExtraWindowWidth, mInitialExtraWindowHeight, usable);
    const QSize fitted(fit.windowWidth, fit.windowHeight + menuHeight);
    mFittedFormatSize = QSize(width, height);
    // A window the window manager holds maximized, full screen, minimized or
    // shaded keeps its size: Qt 6.4 on xcb takes a window it resizes out of
    // every state it knows of, and a shaded one, which Qt does not know of,
    // would change its size rolled up. The preview takes the format inside
    // the window as it is, and the window its size and minimum when it comes
    // back.
    const bool held = HeldByWindowManager();
    mMovieView->resize(fit.previewWidth, fit.previewHeight);
    if (!held) {
        setMinimumSize(0, 0);
        SetContentSize(fit.windowWidth, fit.windowHeight);
    }
    // A resize set in code may not reach resizeEvent before we measure; settle the layout twice.
    AdjustToNewSize();
    AdjustToNewSize();
    if (!held)
        setMinimumSize(fitted);
    mSizedFrame = held ? std::nullopt : std::optional<QSize>(frame);
    mFitDue = held || !mSettled || mWindowManagerWait->isActive();
    if (held)
        return;
    const QRect framed = geometry().marginsAdded(FrameMargins());
    const QPoint pos = WindowGeometry::KeepOnScreen(framed, available);
    if (pos != framed.topLeft())
        setGeometry(QRect(pos - framed.topLeft() + geometry().topLeft(), size()));
}

void MainWindow::AdjustToNewSize()
{
    if (!mContent || !mMovieView)
        return;
    WindowGeometry::Layout l;
    l.windowWidth = mContent->width();
    l.windowHeight = mContent->height();
    // The effect group keeps its distance to the right edge.
    mEffectGroup->move(l.windowWidth - 262, mEffectGroup->y());
    l.effectGroup = mEffectGroup->geometry();
    l.preview = mMovieView->size();
    l.playButton = mPlayMovieButton->size();
    l.minEffectHeight = mMinEffectHeight;
    l.lengthTextHeight = mMovieLengthText->fontMetrics().height();
    WindowGeometry::AdjustToNewSize(l, 9);
    mMovieView->move(l.previewPos);
    mLoadBackdropButton->move(mLoadBackdropButton->x(), l.buttonRowTop);
    mPlayMovieButton->move(l.playButtonLeft, l.buttonRowTop);
    mGenerateMovieButton->move(l.effectGroup.x() - 130, l.buttonRowTop);
    mRenderProgress->move(l.effectGroup.x() + 3, l.progressTop);
    mEffectGroup->resize(mEffectGroup->width(), l.effectGroupHeight);
    mEffectPanel->resize(mEffectPanel->width(), l.effectGroupHeight - 8);
    mEffectViewer->setGeometry(l.timeline);
    mMovieLengthText->setGeometry(l.lengthText);
}

QMargins MainWindow::FrameMargins() const
{
    // Qt 6.4 renews a window's frameGeometry() only when the window moves or
    // is resized, and a window manager that decorates it again (or gives it
    // back its borders) may do neither: the window's own handle reads the
    // frame the window manager announces whenever it has changed.
    const QWindow* handle = windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QSize MainWindow::FrameSize() const
{
    const QMargins frame = FrameMargins();
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

bool MainWindow::HeldByWindowManager() const
{
    // Qt hears of a state after the window manager has announced it.
    return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        || WindowManagerState::Holds(*this);
}

void MainWindow::FitWhenDue()
{
    // Not while a fit is placing the window or a job draws into the preview;
    // the next move, exposure or change of state brings it.
    if (!mFitDue || mFitting || mJobRunning || !mSettled || !isVisible() || HeldByWindowManager())
        return;
    if (mSizedFrame != FrameSize())
        FitToBestScreen(mFittedFormatSize.width(), mFittedFormatSize.height());
    else if (!mWindowManagerWait->isActive())
        mFitDue = false;
}

void MainWindow::WindowManagerActed(bool moved)
{
    // The window manager's first move or exposure that shows a frame is the
    // one that framed the window. Back from maximized or full screen, only a
    // move gives the window its place: Qt may learn of the new size, or the
    // window be exposed, before it learns of the place.
    if (!mSettled && isVisible() && !FrameSize().isNull() && (moved || !mComingBack)) {
        mSettled = true;
        mWindowManagerWait->stop();
        // Back from maximized or full screen, the window manager may announce
        // the frame of the normal state only after it has moved the window
        // there: for a while that frame still counts for the fit.
        if (mComingBack)
            mWindowManagerWait->start();
        mComingBack = false;
    }
    FitWhenDue();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    UberWindow::resizeEvent(event);
    AdjustToNewSize();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    UberWindow::moveEvent(event);
    // A window manager that frames the window mostly moves its content into the frame.
    WindowManagerActed(true);
}

void MainWindow::showEvent(QShowEvent* event)
{
    UberWindow::showEvent(event);
    // One that keeps the content in place and puts the frame around it has
    // framed the window by the time it is exposed.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

void MainWindow::changeEvent(QEvent* event)
{
    UberWindow::changeEvent(event);
    // Back in its normal state, a size decided meanwhile is due. Back from
    // maximized or full screen, Qt hears of the state before the window
    // manager gives the window back its place, size and frame: the fit waits
    // for them. Back from minimized, the window is where it was, in its
    // frame, once it is shown again.
    if (event->type() == QEvent::WindowStateChange && mFitDue && !HeldByWindowManager()) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        mSettled = false;
        mComingBack = old & (Qt::WindowMaximized | Qt::WindowFullScreen);
        mWindowManagerWait->start();
        if (!mComingBack && windowHandle() && windowHandle()->isExposed())
            WindowManagerActed(false);
    }
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // Unshaded, a size decided meanwhile is due, and a frame announced after
    // the window moved counts for a fit just made: Qt tells of neither. The
    // fit comes once Qt has taken in the event, outside its handling of the
    // window system's events.
    if (mFitDue && WindowManagerState::AnnouncesStateOrFrame(*this, eventType, message))
        QMetaObject::invokeMethod(this, &MainWindow::FitWhenDue, Qt::QueuedConnection);
    return UberWindow::nativeEvent(eventType, message, result);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        if (!mSettled && !mWindowManagerWait->isActive() && windowHandle()->isExposed())
            mWindowManagerWait->start();
        WindowManagerActed(false);
    }
    return UberWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Jobs: playback and export

bool MainWindow::RefuseWhileBusy()
{
    // Nothing may change the model while a job draws it.
    if (!mJobRunning)
        return false;
    QApplication::beep();
    return true;
}

void MainWindow::RunJob(bool render)
{
    JobRunner* runner = mPlayMovieButton->Runner();
    if (!runner) {
        QApplication::beep(); // the window has not opened yet
        return;
    }
    mJobRunning = true;
    try {
        runner->Run(JobRunner::kRenderMovieJob, { render });
    } catch (const std::exception& e) {
        ShowUserMessage(QStringLiteral("The movie could not be finished: %1").arg(QString::fromUtf8(e.what())));
    }
    mJobRunning = false;
    // A size that came due while the job drew into the preview.
    FitWhenDue();
    if (mCloseAfterJob) {
        mCloseAfterJob = false;
        close();
    }
}

void MainWindow::PlayMovieButton_Action()
{
    if (mJobRunning) {
        if (JobRunner* runner = mPlayMovieButton->Runner())
            runner->Stop();
        return;
    }
    RunJob(false);
}

void MainWindow::GenerateMovieButton_Action()
{
    if (mJobRunning) {
        QApplication::beep();
        return;
    }
    // The dialog goes before the job runs.
    const int kind = OutFormatWindow(this).GetOutFormat(this);
    if (kind < 0)
        return;
    mMovieView->mExportType = kind;
    RunJob(true);
}

void MainWindow::DisableControlsForPlayBack()
{
    mEffectPanel->setEnabled(false);
    mLoadBackdropButton->setEnabled(false);
    mGenerateMovieButton->setEnabled(false);
    mEffectViewer->setEnabled(false);
    QCoreApplication::processEvents();
    mPlayMovieButton->setText(kStopCaption);
}

void MainWindow::ReEnableControls()
{
    mPlayMovieButton->setText(kPlayCaption);
    mEffectViewer->setEnabled(true);
    mEffectPanel->setEnabled(true);
    mLoadBackdropButton->setEnabled(true);
    mGenerateMovieButton->setEnabled(true);
}

void MainWindow::RenderProgressShow(bool show, int count)
{
    mMovieView->AnimationBeginning();
    mPacing.Start(mMovieView->mTargetFPS);
    if (show) {
        mRenderProgress->setMaximum(std::max(count, 1));
        mRenderProgress->setValue(0);
        mRenderProgress->show();
    }
}

void MainWindow::RenderProgressUpdate()
{
    // The last frame goes one past the maximum; the bar just stays full.
    mRenderProgress->setValue(std::min(mRenderProgress->value() + 1, mRenderProgress->maximum()));
    switch (mPacing.FrameDrawn(mPacing.Now())) {
    case FrameLoopPacing::AfterFrame::RunEvents:
        QCoreApplication::processEvents();
        break;
    case FrameLoopPacing::AfterFrame::Repaint:
        mMovieView->repaint();
        break;
    case FrameLoopPacing::AfterFrame::Nothing:
        break;
    }
}

void MainWindow::PresentPlaybackFrame(const std::shared_ptr<Picture>& frame)
{
    // Events run while the frame waits for its time, so Stop and Space work
    // at any moment; a Stop ends the wait.
    mPacing.WaitUntil(mPacing.PlaybackFrameDue(mPacing.Now()), [this] { return mMovieView->mCancelRequested; });
    // Painted now, before the next frame is drawn into the same picture; the
    // screen-rate repaint that follows would only paint it again.
    if (frame) {
        mMovieView->PresentFrame(*frame);
        mPacing.FramePainted(mPacing.Now());
    }
}

void MainWindow::RenderProgressHide()
{
    mRenderProgress->hide();
    mMovieView->AnimationEnding();
}

void MainWindow::FinishedRenderingFrame(int frame, bool isLast)
{
    if (!mEffectViewer) {
        ReportAssertion(QStringLiteral("Internal Error: Please report the circumstances that led to the error along "
                                       "with the code below.\rEffectViewer shouldn't be nil. Computer may be low "
                                       "on memory, try a restart."));
        return;
    }
    if (mEffectViewer->isVisible()) {
        mEffectViewer->SetPlayHeadVisible(!isLast);
        mEffectViewer->MovePlayHeadToFrame(frame);
    }
}

void MainWindow::SetMovieLengthText()
{
    if (!mMovie || !mMovieView)
        return;
    mMovieLengthText->setText(WindowGeometry::MovieLengthText(mMovie->GetTotalFrameCount(), mMovieView->mTargetFPS));
}

// ---------------------------------------------------------------------------
// Change Map

namespace {
// The picture file for the backdrop, chosen in a sheet over the window; empty when cancelled.
QString AskMapPicture(QWidget* window, const QString& notice)
{
    QFileDialog dialog(window, notice);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Load"));
    dialog.setNameFilter(kMapPictureFilter);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return {};
}
} // namespace

void MainWindow::LoadBackdropButton_Action()
{
    if (RefuseWhileBusy())
        return;
    const QString notice = WindowFormats().GetVideoFormatNoticeString(mVideoFormat);
    const QString path = AskMapPicture(this, notice);
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    auto picture = Picture::FromImage(image);
    if (!picture) {
        ShowUserMessage(QStringLiteral("\"%1\" could not be read as a picture.").arg(QFileInfo(path).fileName()));
        return;
    }
    if (picture->Width() != mMovieView->mTargetWidth || picture->Height() != mMovieView->mTargetHeight) {
        const std::optional<bool> letterBox = FitImageDialog::ChooseFitMode(this, notice);
        if (!letterBox)
            return;
        mMovieView->mLetterBoxImage = *letterBox;
    }
    mMovieView->mBackdropOriginal = false;
    if (!mMovieView->AddStillFrame(*picture))
        return;
    mMovieView->Update(false);
    SetDirtyFlag(true);
}

// ---------------------------------------------------------------------------
// Window events

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    UberWindow::mousePressEvent(event);
}

bool MainWindow::Event_CancelClose()
{
    // A layer name still being typed counts as a change to ask about.
    mEffectViewer->LayerNameEdit()->CommitIfOpen();
    if (!GetDirtyFlag())
        return false;
    return !SaveChangesDialog::AskUser(*this);
}

void MainWindow::Event_Close()
{
    if (WindowServices* services = GetWindowServices())
        services->RemoveWindow(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (mJobRunning) {
        // The frame loop still holds this window: stop it, close once it has unwound.
        if (JobRunner* runner = mPlayMovieButton->Runner())
            runner->Stop();
        mCloseAfterJob = true;
        event->ignore();
        return;
    }
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (!Event_KeyDown(event))
        UberWindow::keyPressEvent(event);
}

bool MainWindow::Event_KeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space) {
        PlayMovieButton_Action();
        return true;
    }
    if (mJobRunning)
        return true; // nothing else may change the model while a job runs
    // Every other key edits the route points; "i" and "p" insert one where
    // the mouse is over the map.
    return mMovieView->Points().Event_KeyDown(*event, mMovieView->mapFromGlobal(QCursor::pos()));
}

} // namespace vy
