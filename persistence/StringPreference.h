/*
 * Declares the Preference kind for plain text, typed "String", whose values pass through
 * QVariant's string form both ways.
 */
#pragma once

#include "persistence/Preference.h"

namespace vy {

// A text value.
class StringPreference : public Preference
{
public:
    using Preference::Preference;

    QString GetType() const override { return QStringLiteral("String"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;
};

} // namespace vy
