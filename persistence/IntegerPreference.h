#pragma once

#include "persistence/PreferenceNoEncoding.h"

namespace vy {

// A 32-bit integer, written in decimal without escaping.
class IntegerPreference : public PreferenceNoEncoding
{
public:
    using PreferenceNoEncoding::PreferenceNoEncoding;

    QString GetType() const override { return QStringLiteral("Integer"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;
};

} // namespace vy
