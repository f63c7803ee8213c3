/*
 * A single "Fit Map" dialog, kept alive for the whole run, that asks whether a picture is zoomed
 * to the center or letter-boxed. ChooseFitMode sets the size notice and attaches the dialog to the
 * given window for one modal run, then detaches it. OK clears mCanceled; reject, which Cancel,
 * Escape and the close box all reach, sets it. The radio buttons keep their state between runs,
 * because the dialog is only hidden and never rebuilt.
 */
#include "movie/widgets/FitImageDialog.h"

#include "controls/ActionCancelButtons.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace vy {

FitImageDialog* FitImageDialog::Instance()
{
    // Never closed, only hidden; parentless between uses so that it outlives
    // the window it was last shown over.
    static QPointer<FitImageDialog> instance;
    if (!instance)
        instance = new FitImageDialog();
    return instance;
}

std::optional<bool> FitImageDialog::ChooseFitMode(QWidget* window, const QString& notice)
{
    FitImageDialog* dialog = Instance();
    dialog->hide();
    dialog->IdealPicSizeNotice()->setText(notice);
    // Reparenting with the saved flags keeps the dialog a top-level Qt::Dialog window; without
    // them, setParent would turn it into a plain child widget of the window.
    const Qt::WindowFlags flags = dialog->windowFlags();
    if (window)
        dialog->setParent(window, flags);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->exec();
    // Detaching after every run means closing the window it was shown over cannot delete the
    // shared dialog.
    dialog->setParent(nullptr, flags);
    if (dialog->mCanceled)
        return std::nullopt;
    // The checked button is read only after a run that was not cancelled; false means "Zoom to
    // Center".
    return dialog->FitImageChoice(1)->isChecked();
}

FitImageDialog::FitImageDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("Fit Map"));
    setFixedSize(474, 187);

    mQuestion = new QLabel(QStringLiteral("The image you have chosen will need to be modified to fit the "
                                          "screen.  How would you like to do it?"),
        this);
    mQuestion->setGeometry(20, 14, 434, 40);
    mQuestion->setWordWrap(true);
    QFont bold = mQuestion->font();
    bold.setBold(true);
    mQuestion->setFont(bold);

    mNotice = new QLabel(QStringLiteral("NOTE: "), this);
    mNotice->setGeometry(20, 54, 434, 30);
    mNotice->setWordWrap(true);
    QFont small = mNotice->font();
    // Fonts sized in pixels report a point size of -1, so those are left unscaled.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    mNotice->setFont(small);

    mZoom = new QRadioButton(QStringLiteral("Zoom to Center"), this);
    mZoom->setGeometry(71, 89, 369, 20);
    mZoom->setChecked(true);
    mLetterBox = new QRadioButton(QStringLiteral("Letter Box"), this);
    mLetterBox->setGeometry(71, 115, 369, 20);

    mOKCancelButtons = new ActionCancelButtons(this);
    mOKCancelButtons->setGeometry(174, 147, 300, 40);
    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this,
        &FitImageDialog::OKCancelButtons_ActionButtonPressed);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this,
        &FitImageDialog::OKCancelButtons_CancelButtonPressed);

    setTabOrder(mQuestion, mZoom);
    setTabOrder(mZoom, mLetterBox);
    setTabOrder(mLetterBox, mOKCancelButtons);
    // The notice is last in the tab order, after the buttons.
    setTabOrder(mOKCancelButtons, mNotice);
}

QRadioButton* FitImageDialog::FitImageChoice(int index) const
{
    // Any index other than 1 gives the zoom button.
    return index == 1 ? mLetterBox : mZoom;
}

void FitImageDialog::OKCancelButtons_ActionButtonPressed()
{
    mCanceled = false;
    done(QDialog::Accepted);
}

void FitImageDialog::OKCancelButtons_CancelButtonPressed()
{
    reject();
}

void FitImageDialog::reject()
{
    mCanceled = true;
    QDialog::reject();
}

} // namespace vy
