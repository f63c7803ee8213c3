#pragma once

#include "persistence/Preference.h"
#include "platform/Dictionary.h"

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <vector>

namespace vy {

// The typed key/value store behind the application's preferences: one typed
// entry per key (keys compare without regard to letter case and keep their
// order of first storing), written as the text of the preferences file and
// read back from such a text.
//
// File text (each line ends in "\n", the last one not):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Preferences>
//   <Pref type="String">
//   <Key>VideoFormat</Key>
//   <Value>NTSC</Value>
//   </Pref>
//   ...
//   </Preferences>
//
// An empty key, or a date that is not valid, breaks the store's contract and
// raises PreferenceContractError; so does a typed setter whose value does not
// read back.
class Preferences
{
public:
    Preferences() = default;

    // The value of the key's entry; an invalid QVariant when the key is absent.
    QVariant Value(const QString& key) const;
    bool HasKey(const QString& key) const;

    // The typed setters: each replaces the key's entry, whatever its type.
    void SetValue(const QString& key, const QString& value);
    void SetValue(const QString& key, const char* value) { SetValue(key, QString::fromUtf8(value)); }
    void SetValue(const QString& key, int value);
    void SetValue(const QString& key, double value);
    void SetValue(const QString& key, bool value);
    void SetValue(const QString& key, const QDateTime& value);
    void SetValue(const QString& key, const QColor& value);
    void SetValue(const QString& key, const QFileInfo& value);
    // Held by reference: later changes to the dictionary are written too.
    void SetValue(const QString& key, const DictionaryPtr& value);

    // XML(true): the whole file text; XML(false): the bare Pref elements,
    // each followed by "\n".
    QString XML(bool whole) const;
    QString XML(bool declaration, bool root, const QString& rootName) const;
    // Reads every Pref element of the text, adding entries or replacing those
    // of the same key; entries of other keys stay. Elements of an unknown type
    // or without a key are skipped. Linear in the length of the text.
    void SetXML(const QString& text);

    // A new plain dictionary from each key to its entry's value.
    DictionaryPtr CloneDictionary() const;
    // The key's entry, or nullptr.
    PreferencePtr Entry(const QString& key) const;

protected:
    // A new empty entry for a type name (letter case ignored); nullptr for
    // none of the eight.
    static PreferencePtr NewPreference(const QString& typeName);
    static void Require(bool condition, const QString& text);
    static void Ensure(bool condition, const QString& text);
    static bool Equals(const QFileInfo& a, const QFileInfo& b);

private:
    void Put(const PreferencePtr& entry);
    int IndexOf(const QString& key) const;

    // The PrefMap: entries in order, and an index by case-folded key.
    std::vector<PreferencePtr> mEntries;
    QHash<QString, int> mIndex;
};

} // namespace vy
