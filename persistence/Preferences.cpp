/*
 * Keeps typed entries in a vector, in order of first storing, with a hash from case-folded key to
 * position, so a key stored again is replaced in place. Each typed setter checks its key and
 * builds the matching Preference subclass. It stores the entry through Put and, for all but
 * dictionaries, checks that Value reads it back, throwing PreferenceContractError on failure. XML
 * writes the entries in order. SetXML scans a text with forward-only finders, makes entries
 * through NewPreference and stores them through Put.
 */
#include "persistence/Preferences.h"

#include "persistence/BooleanPreference.h"
#include "persistence/ColorPreference.h"
#include "persistence/DatePreference.h"
#include "persistence/DictionaryPreference.h"
#include "persistence/DoublePreference.h"
#include "persistence/FolderItemExtensions.h"
#include "persistence/FolderItemPreference.h"
#include "persistence/IntegerPreference.h"
#include "persistence/PreferenceContractError.h"
#include "persistence/StringPreference.h"

namespace vy {

namespace {

// Message texts shared by the checks of every setter.
const QString kKeyMustBeNonnull = QStringLiteral("Key must be nonnull.");
const QString kValueShouldReturn = QStringLiteral("Value should return what it was passed.");

QString FoldedKey(const QString& key)
{
    // Used both when indexing and when looking up, so "VideoFormat" and "videoformat" reach one
    // entry.
    return key.toCaseFolded();
}

// Finds needles in a text from ever later offsets in total linear time: an
// answer found earlier stays the answer for any later offset not past it.
class ForwardFinder
{
public:
    ForwardFinder(const QString& text, const QString& needle)
        : mText(text)
        , mNeedle(needle)
    { }
    qsizetype From(qsizetype from)
    {
        // If a search from 10 found 40, nothing matches in 10..39, so a call from 25 returns 40
        // unsearched; a call from 41 searches again. A -1 stays -1 for any later offset.
        if (mSearched && from >= mFrom && (mFound < 0 || mFound >= from))
            return mFound;
        mSearched = true;
        mFrom = from;
        mFound = mText.indexOf(mNeedle, from, Qt::CaseInsensitive);
        return mFound;
    }

private:
    // A reference: the text must outlive the finder, as it does in SetXML, where every finder
    // lives only for the call.
    const QString& mText;
    QString mNeedle;
    bool mSearched = false;
    qsizetype mFrom = 0;
    qsizetype mFound = -1;
};

// The same for the Key and Value elements of the entries.
class PlainElementFinder
{
public:
    PlainElementFinder(const QString& text, const QString& name)
        : mText(text)
        , mName(name)
    { }
    // Start of the first element at or after `from`, -1 for none; its text is
    // mContentStart .. mContentEnd.
    qsizetype From(qsizetype from)
    {
        // Same reuse rule as ForwardFinder; the content bounds belong to the cached element, so
        // they stay right when it is returned again.
        if (mSearched && from >= mFrom && (mFound < 0 || mFound >= from))
            return mFound;
        mSearched = true;
        mFrom = from;
        mFound = Preference::FindPlainElement(mText, mName, from, mContentStart, mContentEnd);
        return mFound;
    }
    QString Content() const { return mText.mid(mContentStart, mContentEnd - mContentStart); }
    qsizetype ContentEnd() const { return mContentEnd; }

private:
    const QString& mText;
    QString mName;
    bool mSearched = false;
    qsizetype mFrom = 0;
    qsizetype mFound = -1;
    qsizetype mContentStart = 0;
    qsizetype mContentEnd = 0;
};

// A longer type text cannot name one of the eight types, so it is rejected without being copied
// out.
constexpr qsizetype kLongestTypeName = 10; // "FolderItem", "Dictionary"

} // namespace

void Preferences::Require(bool condition, const QString& text)
{
    if (!condition)
        throw PreferenceContractError(QStringLiteral("A precondition was violated; ") + text);
}

void Preferences::Ensure(bool condition, const QString& text)
{
    if (!condition)
        throw PreferenceContractError(QStringLiteral("A postcondition was violated; ") + text);
}

bool Preferences::Equals(const QFileInfo& a, const QFileInfo& b)
{
    const bool aNone = a.filePath().isEmpty(), bNone = b.filePath().isEmpty();
    // An empty path stands for no file: two such are equal, and one such never equals an item with
    // a path.
    if (aNone || bNone)
        return aNone == bNone;
    return FolderItemExtensions::Equals(a.absoluteFilePath(), b.absoluteFilePath());
}

int Preferences::IndexOf(const QString& key) const
{
    // Returns -1 when the folded key has no entry.
    return mIndex.value(FoldedKey(key), -1);
}

PreferencePtr Preferences::Entry(const QString& key) const
{
    const int i = IndexOf(key);
    return i < 0 ? nullptr : mEntries[size_t(i)];
}

void Preferences::Put(const PreferencePtr& entry)
{
    // A replaced entry keeps its position and index entry. A new key is indexed by the vector's
    // size before the push, which is its position afterwards.
    const int i = IndexOf(entry->Key());
    if (i >= 0) {
        mEntries[size_t(i)] = entry;
        return;
    }
    mIndex.insert(FoldedKey(entry->Key()), int(mEntries.size()));
    mEntries.push_back(entry);
}

QVariant Preferences::Value(const QString& key) const
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    const PreferencePtr entry = Entry(key);
    return entry ? entry->Value() : QVariant();
}

bool Preferences::HasKey(const QString& key) const
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    return IndexOf(key) >= 0;
}

void Preferences::SetValue(const QString& key, const QString& value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<StringPreference>(key, QVariant(value)));
    // Reads back through the store, so a value lost in storing or lookup throws.
    Ensure(Value(key) == QVariant(value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, int value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<IntegerPreference>(key, QVariant(value)));
    Ensure(Value(key) == QVariant(value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, double value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<DoublePreference>(key, QVariant(value)));
    Ensure(Value(key) == QVariant(value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, bool value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<BooleanPreference>(key, QVariant(value)));
    Ensure(Value(key) == QVariant(value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, const QDateTime& value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    // An invalid QDateTime is refused before anything is stored.
    Require(value.isValid(), QStringLiteral("Date value must be non-nil."));
    Put(std::make_shared<DatePreference>(key, QVariant(value)));
    Ensure(Value(key) == QVariant(value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, const QColor& value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<ColorPreference>(key, QVariant(value)));
    Ensure(Value(key) == QVariant(value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, const QFileInfo& value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<FolderItemPreference>(key, value));
    // Files are compared by path through Equals, not by QVariant equality.
    Ensure(Equals(Value(key).value<QFileInfo>(), value), kValueShouldReturn);
}

void Preferences::SetValue(const QString& key, const DictionaryPtr& value)
{
    Require(!key.isEmpty(), kKeyMustBeNonnull);
    Put(std::make_shared<DictionaryPreference>(key, Dictionary::FromDictionary(value)));
}

QString Preferences::XML(bool whole) const
{
    // whole turns on the declaration and the root element together.
    return XML(whole, whole, QStringLiteral("Preferences"));
}

QString Preferences::XML(bool declaration, bool root, const QString& rootName) const
{
    QString text;
    if (declaration)
        text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (root)
        text += u'<' + rootName + QStringLiteral(">\n");
    for (const PreferencePtr& entry : mEntries)
        text += entry->XML() + u'\n';
    // The closing root tag gets no line end, so the whole text ends without one.
    if (root)
        text += QStringLiteral("</") + rootName + u'>';
    return text;
}

PreferencePtr Preferences::NewPreference(const QString& typeName)
{
    // Case is ignored, so "string" and "STRING" both give a StringPreference.
    auto is = [&typeName](const char* name) { return typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("String"))
        return std::make_shared<StringPreference>();
    if (is("Integer"))
        return std::make_shared<IntegerPreference>();
    if (is("Double"))
        return std::make_shared<DoublePreference>();
    if (is("Date"))
        return std::make_shared<DatePreference>();
    if (is("Boolean"))
        return std::make_shared<BooleanPreference>();
    if (is("Color"))
        return std::make_shared<ColorPreference>();
    if (is("FolderItem"))
        return std::make_shared<FolderItemPreference>();
    if (is("Dictionary"))
        return std::make_shared<DictionaryPreference>();
    // nullptr makes SetXML skip the element.
    return nullptr;
}

void Preferences::SetXML(const QString& text)
{
    // An element is "<Pref type=\"" + type + "\">" + content + "</Pref>", each
    // part as short as possible and not empty; its entry takes the first Key
    // and Value elements inside it. A rejected element is skipped by one
    // character, so an element that starts inside it is still found. Every
    // search goes forward only, so a hostile text is still read in linear time.
    static const QString open = QStringLiteral("<Pref type=\"");
    ForwardFinder starts(text, open);
    ForwardFinder typeEnds(text, QStringLiteral("\">"));
    ForwardFinder closes(text, QStringLiteral("</Pref>"));
    PlainElementFinder keys(text, QStringLiteral("Key"));
    PlainElementFinder values(text, QStringLiteral("Value"));
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype start = starts.From(from);
        if (start < 0)
            return;
        const qsizetype typeStart = start + open.size();
        // For '<Pref type="String">' at 0: typeStart is 12 and the search starts at 13, so the
        // type has at least one character. typeEnd is 18, giving "String".
        const qsizetype typeEnd = typeEnds.From(typeStart + 1);
        if (typeEnd < 0)
            return;
        // typeEnd + 2 is just past "\">"; starting at + 3 makes the content at least one character
        // long.
        const qsizetype close = closes.From(typeEnd + 3);
        if (close < 0)
            return;
        // 7 is the length of "</Pref>".
        const qsizetype end = close + 7;
        PreferencePtr entry;
        if (typeEnd - typeStart <= kLongestTypeName)
            entry = NewPreference(text.mid(typeStart, typeEnd - typeStart));
        // Keys are searched from the element's start. Starts only grow, so the finder's cached
        // answer stays usable.
        const qsizetype key = entry ? keys.From(start) : -1;
        // The key counts only if its text ends before the element does; a Key of a later element
        // is ignored.
        if (key >= 0 && keys.ContentEnd() < end) {
            entry->TakeKeyText(keys.Content());
            // A key that decodes to empty is treated like a missing key, and the element is
            // skipped.
            if (!entry->Key().isEmpty()) {
                const qsizetype value = values.From(start);
                // Without a Value inside the element, the entry keeps its default-constructed
                // value and is still stored.
                if (value >= 0 && values.ContentEnd() < end)
                    entry->TakeValueText(values.Content());
                Put(entry);
                from = end;
                continue;
            }
        }
        // One character on, so an element that starts inside the rejected one is still found.
        from = start + 1;
    }
}

DictionaryPtr Preferences::CloneDictionary() const
{
    auto dict = std::make_shared<Dictionary>();
    for (const PreferencePtr& entry : mEntries)
        dict->SetValue(QVariant(entry->Key()), entry->Value());
    return dict;
}

} // namespace vy
