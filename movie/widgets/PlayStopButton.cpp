/*
 * A push button that, on its first show, creates a JobRunner for the project window it sits in. If
 * its top-level window is not a ProjectHost, it shows an error message instead.
 */
#include "movie/widgets/PlayStopButton.h"

#include "model/ProjectHost.h"
#include "movie/JobRunner.h"
#include "platform/UserMessage.h"

namespace vy {

PlayStopButton::PlayStopButton(QWidget* parent)
    : QPushButton(QStringLiteral("\u25B6"), parent)
{ }

PlayStopButton::~PlayStopButton() = default;

void PlayStopButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    // Later shows return here, so the runner is made only once.
    if (mOpened)
        return;
    mOpened = true;
    Event_Open();
}

void PlayStopButton::Event_Open()
{
    if (auto* window = dynamic_cast<ProjectHost*>(this->window())) {
        mJobRunner = std::make_unique<JobRunner>(window);
        return;
    }
    ShowUserMessage(QStringLiteral("Error: FXT-OPEN\nPlease report the error code above, along with a description of "
                                   "what steps you took to generate the error."));
}

} // namespace vy
