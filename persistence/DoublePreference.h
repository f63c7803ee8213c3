#pragma once

#include "persistence/Preference.h"

namespace vy {

// A real, written in the shortest form that reads back exactly (frame rates stay exact).
class DoublePreference : public Preference
{
public:
    using Preference::Preference;

    QString GetType() const override { return QStringLiteral("Double"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;
};

} // namespace vy
