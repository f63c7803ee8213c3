#pragma once

#include <QPushButton>
#include <memory>

namespace vy {

class FxThread;

// The project window's Play/Stop button. When it first opens it makes the
// window's job runner; the window handles its clicks (Play, or Stop while a
// job runs) and sets its caption.
class FxThreadToggleButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FxThreadToggleButton(QWidget* parent = nullptr);
    ~FxThreadToggleButton() override;

    // The window's job runner; null until the button opened in a project window.
    FxThread* JobRunner() const { return mFXThread.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Event_Open();

    std::unique_ptr<FxThread> mFXThread;
    bool mOpened = false;
};

} // namespace vy
