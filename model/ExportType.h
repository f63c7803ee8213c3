#pragma once

#include <cstdint>

namespace vy {

// The output kind chosen for a render. The output-format dialog returns -1,
// which no member names, when it is cancelled; nothing is rendered then.
enum ExportType : int32_t {
    ExportQuickTimeChooseCompression = 0,
    ExportQuickTimeNoCompression = 1,
    ExportImageSequence = 2,
};

} // namespace vy
