#pragma once

#include "persistence/Preference.h"

namespace vy {

// A date and time, written in ISO 8601 with milliseconds.
class DatePreference : public Preference
{
public:
    using Preference::Preference;

    QString GetType() const override { return QStringLiteral("Date"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;
};

} // namespace vy
