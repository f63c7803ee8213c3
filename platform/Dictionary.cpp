/*
 * Keeps entries in an insertion-ordered list and finds text keys through a hash from their
 * case-folded form to the list index. Other keys are found by a linear scan using QVariant
 * equality. Entries are never removed one by one, so the indexes in the hash stay valid until
 * Clear empties both.
 */
#include "platform/Dictionary.h"

namespace vy {

namespace {
// QByteArray keys count as text, so a byte array and a string with the same letters name one
// entry.
bool IsTextKey(const QVariant& key)
{
    return key.typeId() == QMetaType::QString || key.typeId() == QMetaType::QByteArray;
}
} // namespace

int Dictionary::IndexOf(const QVariant& key) const
{
    // Text keys are told apart by their case-folded form alone, as the index holds them.
    if (IsTextKey(key))
        return mTextIndex.value(key.toString().toCaseFolded(), -1);
    for (int i = 0; i < mEntries.size(); ++i)
        if (!IsTextKey(mEntries[i].first) && mEntries[i].first == key)
            return i;
    return -1;
}

QVariant Dictionary::Value(const QVariant& key, const QVariant& fallback) const
{
    const int i = IndexOf(key);
    return i < 0 ? fallback : mEntries[i].second;
}

void Dictionary::SetValue(const QVariant& key, const QVariant& value)
{
    const int i = IndexOf(key);
    if (i >= 0) {
        // An existing key keeps its first spelling and only the value changes. Setting "Color"
        // after "color" updates the "color" entry.
        mEntries[i].second = value;
        return;
    }
    if (IsTextKey(key))
        mTextIndex.insert(key.toString().toCaseFolded(), int(mEntries.size()));
    mEntries.append({ key, value });
}

QList<QVariant> Dictionary::Keys() const
{
    QList<QVariant> keys;
    keys.reserve(mEntries.size());
    for (const auto& e : mEntries)
        keys.append(e.first);
    return keys;
}

DictionaryPtr Dictionary::ToDictionary(const QVariant& value)
{
    return value.canConvert<DictionaryPtr>() ? value.value<DictionaryPtr>() : nullptr;
}

QVariant Dictionary::FromDictionary(const DictionaryPtr& dict)
{
    return QVariant::fromValue(dict);
}

} // namespace vy
