#pragma once

#include <QString>

namespace vy {

// The cause of a failed file operation in words a person understands, from
// the system's error number: "The disk is full", "The folder no longer
// exists", "Permission denied". No full stop, so callers can go on. 0 gives
// "The file could not be written".
QString SystemErrorText(int error);

} // namespace vy
