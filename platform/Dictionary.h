#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

namespace vy {

class Dictionary;
using DictionaryPtr = std::shared_ptr<Dictionary>;

// A key/value store whose text keys compare without regard to letter case, as
// the program's names do. Keys keep their first spelling; entries keep their
// insertion order so that files written from a dictionary are stable.
// Keys are texts or integers ("1" and 1 are different keys).
class Dictionary
{
public:
    bool HasKey(const QVariant& key) const { return IndexOf(key) >= 0; }
    QVariant Value(const QVariant& key, const QVariant& fallback = {}) const;
    void SetValue(const QVariant& key, const QVariant& value);
    void Clear()
    {
        mEntries.clear();
        mTextIndex.clear();
    }

    int Count() const { return int(mEntries.size()); }
    QList<QVariant> Keys() const;
    const QVariant& KeyAt(int index) const { return mEntries.at(index).first; }
    const QVariant& ValueAt(int index) const { return mEntries.at(index).second; }

    // A nested dictionary stored as a value, or nullptr.
    static DictionaryPtr ToDictionary(const QVariant& value);
    static QVariant FromDictionary(const DictionaryPtr& dict);

private:
    int IndexOf(const QVariant& key) const;
    QList<QPair<QVariant, QVariant>> mEntries;
    // Text keys, case-folded, to their index: a preferences file may hold
    // thousands of entries, each looked up as it is read.
    QHash<QString, int> mTextIndex;
};

} // namespace vy

Q_DECLARE_METATYPE(vy::DictionaryPtr)
