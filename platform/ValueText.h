#pragma once

#include <QColor>
#include <QString>

namespace vy {

// Booleans are written "True"/"False" and read without regard to case.
QString BoolToText(bool value);
// True for "true" in any case; false for anything else.
bool TextToBool(const QString& text);

// Colours are written "#RRGGBB" so the data file stays well-formed XML.
QString ColorToText(QColor color);
// Reads "#RRGGBB" and the older "&hRRGGBB" / "&hAARRGGBB"; false when the
// text is neither (color is then left unchanged).
bool TextToColor(const QString& text, QColor& color);

} // namespace vy
