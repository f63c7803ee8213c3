/*
 * Converts a text preference's value to and from its stored text unchanged.
 */
#include "persistence/StringPreference.h"

namespace vy {

QString StringPreference::ValueToString(const QVariant& value) const
{
    return value.toString();
}

QVariant StringPreference::StringToValue(const QString& text) const
{
    return QVariant(text);
}

} // namespace vy
