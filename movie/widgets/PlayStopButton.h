#pragma once

#include <QPushButton>
#include <memory>

namespace vy {

class JobRunner;

// The project window's Play/Stop button. When it first opens it makes the
// window's job runner; the window handles its clicks (Play, or Stop while a
// job runs) and sets its caption.
class PlayStopButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PlayStopButton(QWidget* parent = nullptr);
    ~PlayStopButton() override;

    // The window's job runner; null until the button opened in a project window.
    JobRunner* Runner() const { return mJobRunner.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Event_Open();

    std::unique_ptr<JobRunner> mJobRunner;
    bool mOpened = false;
};

} // namespace vy
