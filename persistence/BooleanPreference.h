#pragma once

#include "persistence/PreferenceNoEncoding.h"

namespace vy {

// A Boolean, written "True" or "False" without escaping.
class BooleanPreference : public PreferenceNoEncoding
{
public:
    using PreferenceNoEncoding::PreferenceNoEncoding;

    QString GetType() const override { return QStringLiteral("Boolean"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;
};

} // namespace vy
