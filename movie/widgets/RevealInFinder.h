#pragma once

#include <QString>

namespace vy {

// Shows a file in the desktop's file manager, selected: through D-Bus
// (org.freedesktop.FileManager1.ShowItems), else by opening its folder.
// Never a shell command. Returns at once; failures are not reported.
void RevealInFinder(const QString& path);

} // namespace vy
