#include "movie/widgets/MovieControl.h"

#include "model/BackgroundSegment.h"
#include "model/MapKeySegment.h"
#include "model/PainterOp.h"
#include "model/PictureOp.h"
#include "model/Point.h"
#include "model/ProjectHost.h"
#include "model/TripDrawing.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "movie/BackdropFitting.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/widgets/RevealFileTimer.h"
#include "platform/RealToInt.h"
#include "platform/UserMessage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace vy {

namespace {

const char* const kPrompt = "Click Here to Load the First Frame or Movie";

} // namespace

MovieControl::MovieControl(QWidget* parent)
    : QWidget(parent)
{
    // Every pixel comes from the back buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // What the point editor tells, the canvas tells as its own.
    connect(&mEditor, &PointEditor::MouseUp, this, &MovieControl::MouseUp);
    connect(&mEditor, &PointEditor::CurrentPointChanged, this, &MovieControl::CurrentPointChanged);
    connect(&mEditor, &PointEditor::EnableButtonsNeeded, this, &MovieControl::EnableButtonsNeeded);
    connect(&mEditor, &PointEditor::MovieChanged, this, &MovieControl::MovieChanged);
    connect(&mEditor, &PointEditor::InsertRefused, this, [] { QApplication::beep(); });
}

MovieControl::~MovieControl()
{
    // A movie finished just before the window closed is still shown.
    if (mRevealFileTimer)
        std::exchange(mRevealFileTimer, nullptr)->OutliveOwner();
}

void MovieControl::Open(ProjectHost* window)
{
    mMainWindow = window;
    mMovie = window ? std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument()) : nullptr;
    mEditor.Bind(mMovie);
    mBackdropOriginal = true;
    if (!mRevealFileTimer)
        mRevealFileTimer = new RevealFileTimer(this);
    SetVideoFormat(VideoFormat(QStringLiteral("NTSC"), 720, 480, 29.97));
    mBackdropWrapsX = false;
    mBackdropWrapsY = false;
    SetDefaultLeads();
    update();
}

void MovieControl::SetDefaultLeads()
{
    if (const std::shared_ptr<FxMovie> movie = Movie()) {
        movie->SetLeadInTimeSeconds(1.0);
        movie->SetLeadOutTimeSeconds(1.0);
    }
}

void MovieControl::RevealFileSoon(const QString& path)
{
    if (mRevealFileTimer)
        mRevealFileTimer->RevealSoon(path);
}

// ---------------------------------------------------------------------------
// Composition

void MovieControl::Update(bool drag)
{
    Compose(drag);
    update();
    emit MovieChanged(drag);
}

bool MovieControl::EnsureBackBuffer(int mode)
{
    if (width() <= 0 || height() <= 0)
        return false;
    QImage& buffer = mBuffers[mode];
    if (buffer.size() != size()) {
        buffer = QImage(size(), QImage::Format_RGB32);
        mBufferComposed = false;
        if (buffer.isNull())
            return false;
        buffer.fill(Qt::black);
    }
    return true;
}

bool MovieControl::Compose(bool drag)
{
    // The quick form while a point is dragged and the full one are kept in
    // pictures of their own, each drawn again only where it changed since it
    // was last drawn.
    const int mode = drag ? 1 : 0;
    if (!EnsureBackBuffer(mode) || !GetBackdropImage())
        return false;
    CreateBlankForegroundPicture();
    const std::shared_ptr<FxMovie> movie = Movie();
    std::vector<std::shared_ptr<TripSegment>> trips;
    for (std::shared_ptr<TripSegment>& trip : movie->GetAllTripSegments(0, true))
        if (trip->GetMovieControl() == this)
            trips.push_back(std::move(trip));
    const std::shared_ptr<MapKeySegment> mapKey
        = movie->HasDisjointBackgroundLayer() ? movie->GetMapKeySegment() : nullptr;
    const std::shared_ptr<TripSegment> current = movie->GetCurrentTripSegment();
    const QSize view = size();

    FrameOps ops;
    if (FrameOpPtr backdrop = BackgroundOp())
        ops.push_back(std::move(backdrop));
    // Each leg is laid over the view on its own, so a later leg covers an
    // earlier one.
    const OverlayGeometry& overlay = mForegroundGeometry;
    const QPoint origin(overlay.originX, overlay.originY);
    const QSize overlaySize(overlay.width, overlay.height);
    for (const std::shared_ptr<TripSegment>& trip : trips) {
        const int legs = int(trip->mPoints.size()) - 1;
        for (int leg = 0; leg < legs; ++leg)
            if (FrameOpPtr op = trip->PreviewLegOp(leg, drag, origin, overlaySize, view, this))
                ops.push_back(std::move(op));
    }
    // In the edit view the map key lies over the trails, the points over both.
    if (mapKey)
        if (FrameOpPtr op = mapKey->DrawOp(true, view))
            ops.push_back(std::move(op));
    const std::shared_ptr<Point> currentPoint = GetCurrentPoint();
    for (const std::shared_ptr<TripSegment>& trip : trips) {
        int number = 1;
        const bool numbered = trip == current;
        for (const std::shared_ptr<Point>& point : trip->mPoints) {
            ops.push_back(point->HandleOp(view, number++, true, numbered, this));
            if (point->mLabel)
                if (FrameOpPtr op = point->mLabel->DrawOp(view, point == currentPoint, true, this))
                    ops.push_back(std::move(op));
        }
    }
    // A form composed for the first time starts from the other one, which
    // differs from it only in the fading trails.
    const int other = 1 - mode;
    if (mComposers[mode].IsEmpty() && !mComposers[other].IsEmpty())
        mComposers[mode].TakeOver(mComposers[other], mBuffers[other], mBuffers[mode]);
    mComposers[mode].Compose(mBuffers[mode], std::move(ops));
    mShownBuffer = mode;
    mShownFrame.reset();
    mBufferComposed = true;
    return true;
}

FrameOpPtr MovieControl::BackgroundOp()
{
    const PicturePtr backdrop = GetBackdropImage();
    if (!backdrop || backdrop->Image().isNull())
        return nullptr;
    const QImage& source = backdrop->Image();
    const QSize view = size();
    // The backdrop stretched over the view, its pixels as they are. Scaling a
    // whole frame is the costliest step of a redraw; the step, holding the
    // scaled copy, is kept until the backdrop's pixels or the view's size change.
    return mBackdropOp.Get({ source.cacheKey(), view.width(), view.height() }, [&] {
        const QImage shown
            = source.size() == view ? source : source.scaled(view, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return std::make_shared<PictureOp>(shown, view);
    });
}

void MovieControl::CreateBlankForegroundPicture()
{
    const std::shared_ptr<FxMovie> movie = Movie();
    if (!movie)
        return;
    // Along an axis on which the map does not wrap, what lies beyond the
    // frame is not drawn: a point far off there takes the overlay nowhere.
    TileSpan span;
    for (const std::shared_ptr<Point>& point : movie->GetAllTripSegmentPoints(0, false)) {
        const QPoint tile = GetWrappedScreenForPoint(point->x, point->y);
        span.Include(tile.x(), tile.y());
    }
    std::optional<OverlayGeometry> geometry
        = OverlayGeometryForSpan(span, width(), height(), QSize(mTargetWidth, mTargetHeight));
    if (!geometry) {
        if (mRefusedSpan != span) {
            mRefusedSpan = span;
            ShowUserMessage(QStringLiteral("Some route points lie too far outside the map for their trails to be "
                                           "shown in the preview. Only the trails on the map itself are shown."));
        }
        // Only the view itself: trails on other tiles are not shown.
        geometry = OverlayGeometry { width(), height(), 0, 0 };
    } else {
        mRefusedSpan.reset();
    }
    mForegroundGeometry = *geometry;
}

void MovieControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (mShownFrame && !mShownFrame->Image().isNull()) {
        // The newest frame of the render stays on screen until the edit view
        // is composed again.
        p.drawImage(rect(), mShownFrame->Image());
        return;
    }
    if (mAnimationInProgress) {
        if (!BackBuffer().isNull())
            p.drawImage(0, 0, BackBuffer());
        return;
    }
    if (!GetBackdropImage()) {
        p.fillRect(rect(), palette().window());
        const QString prompt = QString::fromLatin1(kPrompt);
        const int w = RealToInt(p.fontMetrics().horizontalAdvance(prompt));
        const int x = RealToInt(width() / 2.0 - w / 2.0);
        const int y = RealToInt(height() / 2.0);
        p.drawText(x, y, prompt);
        return;
    }
    if (!mBufferComposed || BackBuffer().size() != size())
        Compose(false);
    if (!BackBuffer().isNull())
        p.drawImage(0, 0, BackBuffer());
}

void MovieControl::ShowFrame(const std::shared_ptr<Picture>& frame)
{
    // Kept, not copied: the frame loop draws the next frame into the same
    // picture only after this call. Painted at the screen's pace.
    mShownFrame = frame;
    update();
}

void MovieControl::PresentFrame(const Picture& frame)
{
    if (!EnsureBackBuffer(0) || frame.Image().isNull())
        return;
    {
        QPainter g(&mBuffers[0]);
        g.drawImage(mBuffers[0].rect(), frame.Image());
    }
    mShownBuffer = 0;
    mShownFrame.reset();
    mBufferComposed = false;
    repaint();
}

void MovieControl::resizeEvent(QResizeEvent*)
{
    mBufferComposed = false;
}

// ---------------------------------------------------------------------------
// The mouse, handed to the point editor

void MovieControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    mPressTaken = mEditor.Event_MouseDown(pos.x(), pos.y());
}

void MovieControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!mPressTaken || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    mEditor.Event_MouseDrag(pos.x(), pos.y(), event->modifiers() & Qt::ShiftModifier);
}

void MovieControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mPressTaken)
        return;
    mPressTaken = false;
    const QPoint pos = event->position().toPoint();
    mEditor.Event_MouseUp(pos.x(), pos.y());
}

// ---------------------------------------------------------------------------
// Backdrop and format

PicturePtr MovieControl::GetBackdropImage() const
{
    const std::shared_ptr<FxMovie> movie = Movie();
    if (!movie || !movie->GetBackgroundSegment())
        return nullptr;
    return movie->GetBackgroundSegment()->mFrameBackdrop;
}

void MovieControl::SetBackdropImage(const PicturePtr& picture)
{
    const std::shared_ptr<FxMovie> movie = Movie();
    if (movie && movie->GetBackgroundSegment())
        movie->GetBackgroundSegment()->mFrameBackdrop = picture;
}

bool MovieControl::AddStillFrame(const Picture& picture)
{
    const PicturePtr backdrop = GetBackdropImage();
    return backdrop && FitIntoBackdrop(*backdrop, picture, mLetterBoxImage);
}

PicturePtr MovieControl::BackdropForFormat(const VideoFormat& format)
{
    return BackdropForFrame(
        format.Width(), format.Height(), mBackdropOriginal, GetBackdropImage().get(), mLetterBoxImage);
}

bool MovieControl::SetVideoFormat(const VideoFormat& format)
{
    const std::shared_ptr<FxMovie> movie = Movie();
    if (movie && movie->IsRendering())
        return false;
    const QSize oldFrame = mHasFormat ? QSize(mTargetWidth, mTargetHeight) : QSize();
    const BackdropRefit refit = RefitBackdrop(
        GetBackdropImage().get(), oldFrame, QSize(format.Width(), format.Height()), mBackdropOriginal, mLetterBoxImage);
    if (!refit.backdrop)
        return false;
    mTargetFPS = format.FPS();
    mTargetWidth = format.Width();
    mTargetHeight = format.Height();
    mHasFormat = true;
    SetBackdropImage(refit.backdrop);
    // Every route point of every trip, hidden layers and points off the frame
    // included; labels keep their offsets and the map key stays where it is.
    if (refit.movesPoints && movie)
        MovePointsWithMap(movie->GetAllTripSegmentPoints(1, false), refit.oldToNew);
    mBufferComposed = false;
    update();
    return true;
}

void MovieControl::TakeFormatOfReadProject(const VideoFormat& format, bool backdropFromProject)
{
    // The project's points are in its own frame already; nothing moves.
    mTargetFPS = format.FPS();
    mTargetWidth = format.Width();
    mTargetHeight = format.Height();
    mHasFormat = true;
    if (backdropFromProject)
        mBackdropOriginal = false;
    mBufferComposed = false;
    update();
}

} // namespace vy
