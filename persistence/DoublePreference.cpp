/*
 * Converts a real preference value to text with RealToText and back with Val, the program's
 * number-text helpers.
 */
#include "persistence/DoublePreference.h"

#include "platform/NumberText.h"

namespace vy {

QString DoublePreference::ValueToString(const QVariant& value) const
{
    return RealToText(value.toDouble());
}

QVariant DoublePreference::StringToValue(const QString& text) const
{
    return QVariant(Val(text));
}

} // namespace vy
