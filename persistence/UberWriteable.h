#pragma once

#include <QString>

namespace vy {

// What every persistent class writes its element through; its HandleSave
// knows nothing of files. Each complete line goes through WriteLine; Write is
// only for the parts of a line that continues.
class UberWriteable
{
public:
    virtual ~UberWriteable() = default;
    virtual void WriteLine(const QString& text) = 0;
    virtual void Write(const QString& text) = 0;
};

} // namespace vy
