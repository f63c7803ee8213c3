/*
 * Converts a preference value between a Boolean and its text through the shared BoolToText and
 * TextToBool helpers.
 */
#include "persistence/BooleanPreference.h"

#include "platform/ValueText.h"

namespace vy {

QString BooleanPreference::ValueToString(const QVariant& value) const
{
    return BoolToText(value.toBool());
}

QVariant BooleanPreference::StringToValue(const QString& text) const
{
    return QVariant(TextToBool(text));
}

} // namespace vy
