#include "movie/widgets/CustomFormatWindow.h"

#include "controls/ActionCancelButtons.h"
#include "controls/FieldDropGuard.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/CustomFormatHost.h"
#include "platform/NumberText.h"
#include "platform/RealToInt.h"
#include "platform/UserMessage.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace vy {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, 133, 20);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeField(QWidget* parent, int left, int top, int width)
{
    auto* field = new QLineEdit(parent);
    field->setGeometry(left, top, width, 22);
    return field;
}

} // namespace

void CustomFormatWindow::AddEditFormat(CustomFormatHost& host, QWidget* window, const QString& name)
{
    CustomFormatWindow dialog(host, window, name);
    dialog.ShowTheWindow();
}

CustomFormatWindow::CustomFormatWindow(CustomFormatHost& host, QWidget* window, const QString& name)
    : QDialog(window)
    , mHost(host)
    , mOriginalFormatName(name)
    , mMainWindow(window)
{
    setWindowTitle(QStringLiteral("Custom Format"));
    setFixedSize(424, 190);

    // Creation order is the tab order: name, width, height, rate, then the strip.
    mNameField = MakeField(this, 165, 17, 239);
    mNameCaption = MakeLabel(this, QStringLiteral("Format Name:"), 20, 18);
    mWidthCaption = MakeLabel(this, QStringLiteral("Width:"), 20, 50);
    mWidthField = MakeField(this, 165, 49, 90);
    mHeightCaption = MakeLabel(this, QStringLiteral("Height:"), 20, 84);
    mHeightField = MakeField(this, 165, 83, 90);
    mFPSCaption = MakeLabel(this, QStringLiteral("Frames Per Second:"), 20, 117);
    mFPSField = MakeField(this, 165, 116, 90);
    mOKCancelButtons = new ActionCancelButtons(this);
    mOKCancelButtons->move(124, 150);
    // A dropped number is taken only as one OK takes; typed text is checked at OK.
    for (QLineEdit* side : { mWidthField, mHeightField })
        FieldDropGuard::SetNumberCheck(side, FieldDropGuard::WholeNumberIn(1, VideoFormat::kMaxFrameSide));
    // Every rate above 0 (denorm_min is the least double above it).
    FieldDropGuard::SetNumberCheck(
        mFPSField, FieldDropGuard::RealNumberIn(std::numeric_limits<double>::denorm_min(), VideoFormat::kMaxFPS));

    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this,
        &CustomFormatWindow::OKCancelButtons_ActionButtonPressed);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this,
        &CustomFormatWindow::OKCancelButtons_CancelButtonPressed);

    PopulateFields();
}

void CustomFormatWindow::ShowTheWindow()
{
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
}

void CustomFormatWindow::PopulateFields()
{
    VideoFormatPtr format;
    QString name;
    if (!mOriginalFormatName.isEmpty()) {
        format = mHost.VideoFormats().GetNamedVideoFormat(mOriginalFormatName);
        name = format->Name();
    } else if (mMainWindow) {
        format = mHost.GetVideoFormat(mMainWindow);
        name = QStringLiteral("Custom ") + format->Name();
    } else {
        format = mHost.VideoFormats().GetNamedVideoFormat(QString());
        name = format->Name();
    }
    mNameField->setText(name);
    mWidthField->setText(QString::number(format->Width()));
    mHeightField->setText(QString::number(format->Height()));
    mFPSField->setText(RealToText(format->FPS()));
}

bool CustomFormatWindow::IsInputValid()
{
    const QString name = mNameField->text();
    // A built-in name is taken even when the format being edited had it.
    if (VideoFormatRegistry::IsBuiltInName(name)
        || (name.compare(mOriginalFormatName, Qt::CaseInsensitive) != 0
            && mHost.VideoFormats().VideoFormatNameExists(name, true))) {
        ShowUserMessage(
            QStringLiteral("Another format already has this name.  Please pick a unique name for this format"));
        return false;
    }
    // A nameless format could be neither chosen in the menus nor told apart.
    if (name.trimmed().isEmpty()) {
        ShowUserMessage(QStringLiteral("Please enter a name for this format."));
        return false;
    }
    const int width = RealToInt(Val(mWidthField->text()));
    const int height = RealToInt(Val(mHeightField->text()));
    const double rate = Val(mFPSField->text());
    if (width <= 0 || height <= 0 || !(rate > 0)) {
        ShowUserMessage(QStringLiteral("Width, Height and Frames Per Second must each be greater than 0."));
        return false;
    }
    // Beyond these a frame would take gigabytes or a render would never end.
    if (width > VideoFormat::kMaxFrameSide || height > VideoFormat::kMaxFrameSide || rate > VideoFormat::kMaxFPS) {
        ShowUserMessage(QStringLiteral("Width and Height must each be at most %1, and Frames Per Second at most %2.")
                            .arg(VideoFormat::kMaxFrameSide)
                            .arg(RealToText(VideoFormat::kMaxFPS)));
        return false;
    }
    return true;
}

void CustomFormatWindow::OKCancelButtons_ActionButtonPressed()
{
    if (!IsInputValid())
        return;
    const QString name = mNameField->text();
    auto format = std::make_shared<VideoFormat>();
    format->SetName(name);
    format->SetWidth(RealToInt(Val(mWidthField->text())));
    format->SetHeight(RealToInt(Val(mHeightField->text())));
    format->SetFPS(Val(mFPSField->text()));

    VideoFormatRegistry& registry = mHost.VideoFormats();
    // A rename moves the format: the old name goes, nothing is copied. A change
    // of letter case only is no rename: the record is replaced in its place.
    if (!mOriginalFormatName.isEmpty() && mOriginalFormatName.compare(name, Qt::CaseInsensitive) != 0)
        registry.RemoveCustomVideoFormat(mOriginalFormatName);
    registry.AddOrAlterCustomVideoFormat(format);
    mHost.UpdateFormatMenuItems();

    if (mOriginalFormatName.isEmpty()) {
        // OK can come before the window system activates the dialog (a quick
        // click, a slow or absent window manager): the front window then too.
        if (!mActivated)
            Event_Activate();
        if (mMainWindow)
            mHost.SetVideoFormat(mMainWindow, format);
    } else {
        mHost.VideoFormatAltered(mOriginalFormatName, name);
    }
    accept();
}

void CustomFormatWindow::OKCancelButtons_CancelButtonPressed()
{
    QDialog::reject();
}

void CustomFormatWindow::reject()
{
    OKCancelButtons_CancelButtonPressed();
}

void CustomFormatWindow::Event_Activate()
{
    mActivated = true;
    mMainWindow = mHost.GetTopMainWindow();
}

bool CustomFormatWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(event);
}

} // namespace vy
