#pragma once

#include "model/ProjectHost.h"
#include "movie/FrameLoopPacing.h"
#include "movie/widgets/MovieControl.h"
#include "window/UberWindow.h"

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace vy {

class EffectView;
class FxMovie;
class VoyentEffect;
class PlayStopButton;
class MovieOutputDialogs;
class VideoFormat;

// The project window: one per open project. It owns the movie document and
// lays out around it the preview canvas, the trip panel, the timeline, the
// Change Map, Play and Generate Movie buttons, the render progress bar and the
// total-duration line. Sizes are those of the window's content area.
class MainWindow : public UberWindow, public ProjectHost
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The project's movie document, created with the window, never replaced.
    const std::shared_ptr<FxMovie>& Movie() const { return mMovie; }
    // The window's name without decoration (untitled name or package name).
    QString mCoreWindowName;

    // Controls.
    VoyentEffect* Voyent() const { return mVoyent; }
    MovieControl* MovieView() const override { return mMovieView; }
    QPushButton* LoadBackdropButton() const { return mLoadBackdropButton; }
    PlayStopButton* PlayMovieButton() const { return mPlayMovieButton; }
    QPushButton* GenerateMovieButton() const { return mGenerateMovieButton; }
    EffectView* EffectViewer() const { return mEffectViewer; }
    QLabel* MovieLengthText() const { return mMovieLengthText; }

    // ProjectHost.
    void SetDirtyFlag(bool dirty) override;
    void SetDirtyFlag() { SetDirtyFlag(true); }
    bool GetDirtyFlag() const { return mDirtyFlag; }
    QString GetProjectFolder() const override;
    std::shared_ptr<MovieHost> GetMovieDocument() const override;
    void RenderProgressShow(bool show, int count) override;
    void RenderProgressUpdate() override;
    void RenderProgressHide() override;
    void PresentPlaybackFrame(const std::shared_ptr<Picture>& frame) override;
    void FinishedRenderingFrame(int frame, bool isLast) override;
    void DisableControlsForPlayBack() override;
    void ReEnableControls() override;
    void TripSegmentChanged() override;

    // Saving and opening.
    // Saves into the package (asking for a place when it is empty). True
    // when the project was written; on any failure the old package and the
    // window's state are as they were.
    bool HandleSave(const QString& folder);
    void SetProjectFolder(const QString& folder);
    void SetWindowName(const QString& name);
    // Loads a project's text (the root element's content) from the package:
    // reads it into a document of its own and only when that has finished
    // gives the window the project's document, format, folder and title. The
    // window is never marked changed by it. False, with the window as it was,
    // when the project could not be read.
    bool HandleOpen(const QString& folder, const QString& text);
    // Registers a format among the custom ones and renews the Format menus.
    void AddCustomVideoFormat(const std::shared_ptr<VideoFormat>& format);
    // The suggested name and the place a Save As starts from.
    QString SuggestedSaveName() const;

    // Video format and insert mode.
    void SetVideoFormat(const QString& name);
    void SetVideoFormat(const VideoFormat& format);
    std::shared_ptr<VideoFormat> GetVideoFormat() const;
    const QString& GetVideoFormatName() const { return mVideoFormat; }
    void ChangeInsertPointMode(int mode) override;

    // Jobs: playback (render false) or an export (render true).
    bool IsJobRunning() const { return mJobRunning; }
    void PlayMovieButton_Action();
    void GenerateMovieButton_Action();
    void LoadBackdropButton_Action();
    void SetMovieLengthText() override;

    // The window's menu commands, bound by item name.
    bool onFormatNTSC();
    bool onFormatPAL();
    bool onFormat720p();
    bool onFormat1080p();
    bool onEditLeadInOut();
    bool onFileSaveAs();
    bool onFileSave();
    bool onFileCloseWindow();

    // Keys typed in the window that no control took.
    bool Event_KeyDown(QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    void Event_Open();
    bool Event_CancelClose();
    void Event_Close();
    void AdjustToNewSize();
    // Fits the preview and the window to a video frame size on the screen's
    // usable area. The program calls it when it decides a size (the first
    // showing, a format change); a window the window manager holds maximized,
    // full screen, minimized or shaded keeps its size until it comes back.
    void FitToBestScreen(int width, int height);
    // Sizes the window for the last fit's video format when that fit could
    // not: once the window manager has framed the window (it adds its frame
    // only after the window is shown) or given it back its normal state, and
    // again when it announces another frame shortly after a fit. Then nothing
    // refits: what the user or the window manager does afterwards, moves,
    // resizes, maximize, full screen, decorations, is theirs.
    void FitWhenDue();
    // After a move or an exposure that may be the window manager's.
    void WindowManagerActed(bool moved);
    // The window manager's frame around the window as it is now.
    QMargins FrameMargins() const;
    QSize FrameSize() const;
    bool HeldByWindowManager() const;

    // Bookkeeping of a format the canvas has taken: the window's size, the
    // format's name and preference, the length text.
    void TakeVideoFormat(const VideoFormat& format);
    // The Save As dialog, started at the suggested package; empty when cancelled.
    QString AskSavePackage(const QString& start);
    void RunJob(bool render);
    bool RefuseWhileBusy();
    QSize ContentSize() const;
    void SetContentSize(int width, int height);

    // Goes after the members below it, which may still reach it.
    std::shared_ptr<FxMovie> mMovie;
    QString mVideoFormat;
    int mInitialExtraWindowWidth = 0;
    int mInitialExtraWindowHeight = 0;
    int mMinEffectHeight = 0;
    // The video frame size of the last fit; whether the window is still to be
    // sized for it, or may be again (FitWhenDue), and the window manager's
    // frame counted when it was sized (none while the window manager holds
    // its size).
    QSize mFittedFormatSize;
    bool mFitDue = false;
    std::optional<QSize> mSizedFrame;
    // The window manager has framed the shown window, or given it back its
    // place after maximized or full screen; or the short wait for it has
    // passed (no window manager, or one that frames nothing). The same wait
    // then keeps a fit due for a frame the window manager announces late.
    bool mSettled = false;
    bool mComingBack = false;
    QTimer* mWindowManagerWait = nullptr;
    bool mFitting = false;
    bool mDirtyFlag = false;
    QString mProjectFolder;
    // When a running job lets events run, repaints the preview and shows a
    // playback frame.
    FrameLoopPacing mPacing;
    bool mJobRunning = false;
    bool mCloseAfterJob = false;

    QWidget* mContent = nullptr;
    QGroupBox* mEffectGroup = nullptr;
    QStackedWidget* mEffectPanel = nullptr;
    VoyentEffect* mVoyent = nullptr;
    MovieControl* mMovieView = nullptr;
    QPushButton* mLoadBackdropButton = nullptr;
    PlayStopButton* mPlayMovieButton = nullptr;
    QPushButton* mGenerateMovieButton = nullptr;
    EffectView* mEffectViewer = nullptr;
    QProgressBar* mRenderProgress = nullptr;
    QLabel* mMovieLengthText = nullptr;
    std::unique_ptr<MovieOutputDialogs> mOutputDialogs;
};

} // namespace vy
