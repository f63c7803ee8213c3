#pragma once

#include <QString>

namespace vy {

// The one version text: error reports, the data file's version attribute and
// the "Version" preference carry it.
QString GetVersionString();

} // namespace vy
