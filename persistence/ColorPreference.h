#pragma once

#include "persistence/PreferenceNoEncoding.h"

namespace vy {

// A 24-bit colour, written "#RRGGBB" without escaping.
class ColorPreference : public PreferenceNoEncoding
{
public:
    using PreferenceNoEncoding::PreferenceNoEncoding;

    QString GetType() const override { return QStringLiteral("Color"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;
};

} // namespace vy
