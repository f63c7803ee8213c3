#pragma once

#include <QString>

class QWidget;

namespace vy {

struct FileType;

// The project window's title-bar state, set only through these two calls: its
// proxy (the file path the window stands for and the icon of that kind of
// file) and its modified marker (the "[*]" of its title). Neither can fail,
// so an open or a save never stops here. A null window is ignored.
namespace WindowExtensions {

// The window stands for the file (a project package), or for none with an
// empty path; the path is shown as a person reads it (NativePath::Display),
// and the icon is the one of the file type's kind. A file also
// clears the modified marker, as it has just been opened or saved.
void SetProxyIcon(QWidget* window, const QString& file, const FileType& fileType);

// Shows (true) or clears (false) the modified marker.
void UpdateDirtyWindowUI(QWidget* window, bool dirty);

} // namespace WindowExtensions

} // namespace vy
