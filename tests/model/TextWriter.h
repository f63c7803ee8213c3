#pragma once

#include "persistence/UberWriteable.h"

#include <QString>

namespace vy::test {

// Collects what a HandleSave writes; WriteLine ends a line with "\n".
class TextWriter : public UberWriteable
{
public:
    QString mText;
    void WriteLine(const QString& text) override { mText += text + QLatin1Char('\n'); }
    void Write(const QString& text) override { mText += text; }
};

} // namespace vy::test
