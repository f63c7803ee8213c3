/*
 * Builds the options dialog from fixed geometry: two wrap check boxes and two lead fields in group
 * boxes, plus a shared OK/Cancel strip. The constructor turns the lead frame counts into seconds
 * text and keeps that text, so each getter can tell whether the user edited a field. An edited
 * field is converted back to frames, and an untouched one returns its original count. OK checks
 * only the edited leads against the allowed range before accepting. Cancel, Escape and the close
 * box all go through the same reject path.
 */
#include "movie/widgets/OptionsWindow.h"

#include "controls/ActionCancelButtons.h"
#include "controls/FieldDropGuard.h"
#include "movie/LeadSeconds.h"
#include "platform/NumberText.h"
#include "platform/UserMessage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vy {

namespace {

// Places a control given in window pixels inside its group box.
template <typename T> T* Place(T* control, QGroupBox* group, int left, int top, int width, int height)
{
    // Coordinates are given in window pixels and made relative by subtracting the group's
    // position, so the group's geometry must be set first. For example, with the map group at (14,
    // 15), a check box at window (35, 43) lands at (21, 28) inside it.
    control->setGeometry(left - group->x(), top - group->y(), width, height);
    return control;
}

bool LeadIsAcceptable(double seconds)
{
    // Both bounds are inclusive, so 0 and 3600 seconds pass. NaN fails both comparisons and is
    // refused.
    return seconds >= 0.0 && seconds <= OptionsWindow::kMaxLeadSeconds;
}

} // namespace

OptionsWindow::OptionsWindow(QWidget* window, double fps, int leadInFrames, int leadOutFrames, bool wrapsX, bool wrapsY)
    : QDialog(window)
    , mFPS(fps)
    , mLeadInFrames(leadInFrames)
    , mLeadOutFrames(leadOutFrames)
    , mLeadInShown(LeadSeconds::Text(leadInFrames, fps))
    , mLeadOutShown(LeadSeconds::Text(leadOutFrames, fps))
{
    setWindowTitle(QStringLiteral("Options..."));
    setFixedSize(284, 270);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Not deleted on close: its owner reads the values once exec() returns.

    mMapOptionsBox = new QGroupBox(QStringLiteral("Map Options:"), this);
    mMapOptionsBox->setGeometry(14, 15, 250, 88);
    mWrapXBox = Place(
        new QCheckBox(QStringLiteral("Trail Wraps Horizontally"), mMapOptionsBox), mMapOptionsBox, 35, 43, 217, 20);
    mWrapYBox = Place(
        new QCheckBox(QStringLiteral("Trail Wraps Vertically"), mMapOptionsBox), mMapOptionsBox, 35, 71, 217, 20);

    mLeadBox = new QGroupBox(QStringLiteral("Lead In/Out:"), this);
    mLeadBox->setGeometry(16, 115, 248, 100);
    mLeadInCaption = Place(new QLabel(QStringLiteral("In:"), mLeadBox), mLeadBox, 25, 147, 39, 20);
    mLeadInField = Place(new QLineEdit(mLeadBox), mLeadBox, 70, 146, 38, 22);
    mLeadInUnit = Place(new QLabel(QStringLiteral("seconds"), mLeadBox), mLeadBox, 115, 147, 63, 20);
    mLeadOutCaption = Place(new QLabel(QStringLiteral("Out:"), mLeadBox), mLeadBox, 25, 181, 39, 20);
    mLeadOutField = Place(new QLineEdit(mLeadBox), mLeadBox, 70, 179, 38, 22);
    mLeadOutUnit = Place(new QLabel(QStringLiteral("seconds"), mLeadBox), mLeadBox, 115, 179, 63, 20);
    mLeadInCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLeadOutCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLeadInUnit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mLeadOutUnit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Wider than the window: it docks into the corner, 16 pixels beyond the left edge.
    mOKCancelButtons = new ActionCancelButtons(this);
    mOKCancelButtons->move(-16, 230);

    // The tab order runs from the lead fields through OK and Cancel to the two check boxes.
    setTabOrder(mLeadInField, mLeadOutField);
    setTabOrder(mLeadOutField, mOKCancelButtons->ActionButton());
    setTabOrder(mOKCancelButtons->ActionButton(), mOKCancelButtons->CancelButton());
    setTabOrder(mOKCancelButtons->CancelButton(), mWrapXBox);
    setTabOrder(mWrapXBox, mWrapYBox);

    mWrapXBox->setChecked(wrapsX);
    mWrapYBox->setChecked(wrapsY);
    mLeadInField->setText(mLeadInShown);
    mLeadOutField->setText(mLeadOutShown);
    // A dropped number is taken only as a lead OK takes; typed text is
    // checked at OK.
    for (QLineEdit* field : { mLeadInField, mLeadOutField })
        FieldDropGuard::SetNumberCheck(field, FieldDropGuard::RealNumberIn(0.0, kMaxLeadSeconds));

    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this,
        &OptionsWindow::OKCancelButtons_ActionButtonPressed);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this,
        &OptionsWindow::OKCancelButtons_CancelButtonPressed);
}

int OptionsWindow::FieldFrames(const QLineEdit* field, const QString& shown, int frames) const
{
    // An untouched field returns the exact original count. This matters because a count such as
    // 121 frames at 120 fps, shown with two decimals, might convert back to a different count.
    if (field->text() == shown)
        return frames;
    return LeadSeconds::ToFrames(Val(field->text()), mFPS);
}

int OptionsWindow::LeadInFrames() const
{
    return FieldFrames(mLeadInField, mLeadInShown, mLeadInFrames);
}

int OptionsWindow::LeadOutFrames() const
{
    return FieldFrames(mLeadOutField, mLeadOutShown, mLeadOutFrames);
}

bool OptionsWindow::WrapsX() const
{
    return mWrapXBox->isChecked();
}

bool OptionsWindow::WrapsY() const
{
    return mWrapYBox->isChecked();
}

void OptionsWindow::OKCancelButtons_ActionButtonPressed()
{
    // A negative lead has no meaning and a huge one would overflow the frame
    // count or render for days; text that is no number still means 0.
    const bool inChanged = mLeadInField->text() != mLeadInShown;
    const bool outChanged = mLeadOutField->text() != mLeadOutShown;
    // An unedited field is never rechecked, so a lead that came in outside the range passes OK
    // unchanged.
    if ((inChanged && !LeadIsAcceptable(Val(mLeadInField->text())))
        || (outChanged && !LeadIsAcceptable(Val(mLeadOutField->text())))) {
        // The message text and the check share kMaxLeadSeconds, so changing the limit keeps both
        // in step.
        ShowUserMessage(QStringLiteral("Lead In and Lead Out must each be between 0 and %1 seconds.")
                            .arg(FormatHash(kMaxLeadSeconds)));
        return;
    }
    accept();
}

void OptionsWindow::OKCancelButtons_CancelButtonPressed()
{
    // The base class reject is called directly; calling the overridden reject here would recurse
    // through it without end.
    QDialog::reject();
}

void OptionsWindow::reject()
{
    // The close box and Escape reach this override, and it routes them through the same path as
    // the Cancel button.
    OKCancelButtons_CancelButtonPressed();
}

} // namespace vy
