/*
 * Stores a date and time as ISO 8601 text with milliseconds.
 */
#include "persistence/DatePreference.h"

#include <QDateTime>

namespace vy {

QString DatePreference::ValueToString(const QVariant& value) const
{
    return value.toDateTime().toString(Qt::ISODateWithMs);
}

QVariant DatePreference::StringToValue(const QString& text) const
{
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text that does not parse gives an empty QVariant rather than an invalid date.
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace vy
