#pragma once

#include "persistence/Preference.h"
#include "platform/Dictionary.h"

namespace vy {

// A dictionary, written as the Pref elements of its pairs (each stored by its
// own type), escaped once more than the level around it. Read back as a plain
// Dictionary from each key (as text) to its value; an empty text is no value.
class DictionaryPreference : public Preference
{
public:
    using Preference::Preference;

    QString GetType() const override { return QStringLiteral("Dictionary"); }
    QString ValueToString(const QVariant& value) const override;
    QVariant StringToValue(const QString& text) const override;

    // Deeper nesting is neither written nor read, so a dictionary that holds
    // itself, or a hostile file, cannot exhaust the stack.
    static constexpr int kMaxDepth = 32;
};

} // namespace vy
