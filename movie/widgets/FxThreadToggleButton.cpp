/*
 * A play button that, the first time it is shown, creates an FxThread for its project window. If
 * the window is not a ProjectHost, it shows an error code instead.
 */
#include "movie/widgets/FxThreadToggleButton.h"

#include "model/ProjectHost.h"
#include "movie/FxThread.h"
#include "platform/UserMessage.h"

namespace vy {

FxThreadToggleButton::FxThreadToggleButton(QWidget* parent)
    : QPushButton(QStringLiteral("\u25B6"), parent)
{ }

FxThreadToggleButton::~FxThreadToggleButton() = default;

void FxThreadToggleButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    if (mOpened)
        return;
    mOpened = true;
    Event_Open();
}

void FxThreadToggleButton::Event_Open()
{
    // This runs at show time rather than in the constructor because window() names the final
    // top-level window only once the button has been placed in it.
    if (auto* window = dynamic_cast<ProjectHost*>(this->window())) {
        mFXThread = std::make_unique<FxThread>(window);
        return;
    }
    ShowUserMessage(QStringLiteral("Error: FXT-OPEN\nPlease report the error code above, along with a description of "
                                   "what steps you took to generate the error."));
}

} // namespace vy
