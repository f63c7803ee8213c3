#pragma once

#include <QString>

namespace vy {

// The source of a whole project data file's text.
class UberReadable
{
public:
    virtual ~UberReadable() = default;
    // The whole remaining text, decoded (UTF-8, or Mac Roman for older files).
    virtual QString ReadAll() = 0;
};

} // namespace vy
