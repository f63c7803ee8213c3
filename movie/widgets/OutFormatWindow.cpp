/*
 * Builds a fixed-size dialog with three radio choices and an action/cancel strip, and turns the
 * user's answer into an index. GetOutFormat shows it with exec and returns mExportType. The
 * strip's two slots set that value before closing: the index of the checked radio on the action
 * button, or -1 on Cancel, the close box or Escape.
 */
#include "movie/widgets/OutFormatWindow.h"

#include "controls/ActionCancelButtons.h"

#include <QPushButton>
#include <QRadioButton>

namespace vy {

OutFormatWindow::OutFormatWindow(QWidget* parent)
    : QDialog(parent)
    , mOKCancelButtons(new ActionCancelButtons(this))
{
    setWindowTitle(QStringLiteral("Output Format & Compression"));
    setFixedSize(462, 142);

    // top is the radio's y offset in pixels, and the array's order fixes the index each choice
    // reports.
    struct Choice
    {
        const char* caption;
        const char* help;
        int top;
    };
    const Choice choices[] = {
        { "Export as QuickTime Format (Choose Compression Settings)",
            "This setting will let you choose the standard quicktime compression mechanisms.  This option is "
            "recommended if you don't plan to further edit the generated movie.",
            14 },
        { "Export as QuickTime Format with No Compression",
            "Results in a very big file, but this setting is best if you plan to use in iMovie and many other movie "
            "editors.",
            46 },
        { "Export as Image Sequence", nullptr, 78 },
    };
    for (const auto& choice : choices) {
        auto* radio = new QRadioButton(QString::fromUtf8(choice.caption), this);
        radio->setGeometry(20, choice.top, 422, 20);
        if (choice.help)
            radio->setToolTip(QString::fromUtf8(choice.help));
        mOutFormatRadio.append(radio);
    }
    // The dialog opens on the first choice, index 0.
    mOutFormatRadio.first()->setChecked(true);

    mOKCancelButtons->move(162, 102);
    setTabOrder(mOutFormatRadio[0], mOutFormatRadio[1]);
    setTabOrder(mOutFormatRadio[1], mOutFormatRadio[2]);
    setTabOrder(mOutFormatRadio[2], mOKCancelButtons->ActionButton());

    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this,
        &OutFormatWindow::OKCancelButtons_ActionButtonPressed);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this,
        &OutFormatWindow::OKCancelButtons_CancelButtonPressed);
}

void OutFormatWindow::OKCancelButtons_ActionButtonPressed()
{
    // Starts at -1, then takes the index of the checked radio. The radios share a parent, so Qt's
    // auto-exclusivity leaves at most one of them checked.
    mExportType = -1;
    for (int i = 0; i < mOutFormatRadio.size(); ++i) {
        if (mOutFormatRadio[i]->isChecked())
            mExportType = i;
    }
    accept();
}

void OutFormatWindow::OKCancelButtons_CancelButtonPressed()
{
    mExportType = -1;
    // Calls the base class directly, because this class's reject() override calls back into this
    // slot, so calling reject() here would recurse.
    QDialog::reject();
}

void OutFormatWindow::reject()
{
    OKCancelButtons_CancelButtonPressed();
}

int OutFormatWindow::GetOutFormat(QWidget* window)
{
    // Reparents the dialog onto the given window but keeps its window flags, so it stays a
    // separate window rather than becoming a child widget.
    if (window && window != parentWidget())
        setParent(window, windowFlags());
    // A sheet: modal to its project window only.
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
    return mExportType;
}

} // namespace vy
