#pragma once

#include <QPushButton>

namespace vy {

// A button with three states instead of two: each click moves it 0 -> 1 -> 2
// -> 0; states 1 and 2 show it pressed in. Every state set, by a click or by
// the owner, is reported through ChangedState, also when it did not change.
class TriStateBevel : public QPushButton
{
    Q_OBJECT

public:
    explicit TriStateBevel(const QString& caption = {}, QWidget* parent = nullptr);

    // The current state; owners read it and change it through SetNewState.
    int mState = 0;

    void SetNewState(int state);

signals:
    void ChangedState(int newState);

protected:
    // The click: the button never toggles by itself, it moves to the next state.
    void nextCheckState() override;
};

} // namespace vy
