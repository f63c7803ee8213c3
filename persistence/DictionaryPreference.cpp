/*
 * Writes a dictionary as the joined XML of one single-pair preference store per key. Reading such
 * text back goes through a store's SetXML and CloneDictionary.
 */
#include "persistence/DictionaryPreference.h"

#include "persistence/Preferences.h"
#include "persistence/Prefs.h"

namespace vy {

namespace {
// Counts the calls of the two methods below that are under way at once. Each DepthGuard adds one
// for as long as it lives.
int gDepth = 0;

struct DepthGuard
{
    DepthGuard() { ++gDepth; }
    ~DepthGuard() { --gDepth; }
    // With kMaxDepth at 32, the 33rd nested call finds itself too deep and returns an empty
    // result.
    bool TooDeep() const { return gDepth > DictionaryPreference::kMaxDepth; }
};
} // namespace

QString DictionaryPreference::ValueToString(const QVariant& value) const
{
    const DictionaryPtr dict = Dictionary::ToDictionary(value);
    if (!dict)
        return {};
    DepthGuard guard;
    if (guard.TooDeep())
        return {};
    QString text;
    const int count = dict->Count();
    for (int i = 0; i < count; ++i) {
        const QString key = dict->KeyAt(i).toString();
        if (key.isEmpty())
            continue; // the store refuses it, and a reader would skip it
        Preferences store;
        Prefs::Set(store, key, dict->ValueAt(i));
        text += store.XML(false);
    }
    return text;
}

QVariant DictionaryPreference::StringToValue(const QString& text) const
{
    if (text.isEmpty())
        return {};
    DepthGuard guard;
    if (guard.TooDeep())
        return {};
    Preferences store;
    store.SetXML(text);
    return Dictionary::FromDictionary(store.CloneDictionary());
}

} // namespace vy
