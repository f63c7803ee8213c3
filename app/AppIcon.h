#pragma once

#include <QIcon>

namespace vy {

// The program's icon for its windows, drawn from the same picture that the
// desktop entry installs into the icon theme.
class AppIcon
{
public:
    static QIcon Icon();
};

} // namespace vy
