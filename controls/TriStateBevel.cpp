#include "controls/TriStateBevel.h"

namespace vy {

TriStateBevel::TriStateBevel(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    // Checkable only for the pressed-in look, which SetNewState alone sets.
    setCheckable(true);
}

void TriStateBevel::SetNewState(int state)
{
    mState = state;
    setChecked(state != 0);
    emit ChangedState(state);
}

void TriStateBevel::nextCheckState()
{
    // C++ keeps the dividend's sign, so an odd state set by the owner cycles as before.
    SetNewState((mState + 1) % 3);
}

} // namespace vy
