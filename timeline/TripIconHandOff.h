#pragma once

#include <QColor>
#include <functional>
#include <memory>

class QWidget;

namespace vy {

class Icon;

// What the trip panel hands the icon chooser when its icon picker is clicked,
// and what it takes back. The chooser lives in another library; the window
// installs it on the panel (VoyentEffect::SetIconChooser), so the panel does
// not depend on the editors.
struct TripIconHandOff
{
    // In: the trip's icon (nullptr: none, so "Use Icon" starts off).
    // Out after OK: the chosen icon, nullptr for none.
    std::shared_ptr<Icon> mIcon;
    // The trip's trail colour and width (frame pixels), for the chooser's
    // trail-direction line.
    QColor mTrailColor;
    int mTrailWidth = 0;
};

// Shows the chooser modally over the window and returns when it is hidden:
// true after OK (mIcon holds the result), false after Cancel (mIcon as it
// was). The chooser works on its own copy, so a Cancel changes nothing.
using IconChooser = std::function<bool(QWidget* window, TripIconHandOff& handOff)>;

} // namespace vy
