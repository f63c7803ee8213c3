#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

namespace vy {

class Preference;
using PreferencePtr = std::shared_ptr<Preference>;

// One typed entry of the preferences store: a key and a value that write
// themselves as one Pref element of the preferences file and read themselves
// back from one. Subclasses give the type name and the conversions between
// the value and its text; the key is always escaped, the value text unless
// the type says otherwise.
class Preference
{
public:
    Preference() = default;
    Preference(const QString& key, const QVariant& value);
    virtual ~Preference() = default;

    QString Key() const { return pKey; }
    virtual QVariant Value() const { return pValue; }

    // The element: "<Pref type=\"T\">", "<Key>k</Key>", "<Value>v</Value>",
    // "</Pref>", one per line, without a line end after the last.
    QString XML() const;
    // Sets key and value, for a reader that found the elements itself: the
    // raw (escaped) texts between <Key> and </Key>, <Value> and </Value>.
    void TakeKeyText(const QString& keyText) { pKey = XMLDecode(keyText); }
    void TakeValueText(const QString& valueText) { pValue = StringToValue(VirtualXMLDecode(valueText)); }

    // Where "<name>", a text without "<" or ">", and "</name>" first start at
    // or after `from` (letter case ignored); -1 when nowhere. The text lies
    // between contentStart and contentEnd.
    static qsizetype FindPlainElement(
        const QString& text, const QString& name, qsizetype from, qsizetype& contentStart, qsizetype& contentEnd);

    virtual QString VirtualXMLEncode(const QString& text) const { return XMLEncode(text); }
    virtual QString VirtualXMLDecode(const QString& text) const { return XMLDecode(text); }

    // The preferences file's own escaping: "&", ">" and "<" only.
    static QString XMLEncode(const QString& text);
    static QString XMLDecode(const QString& text);

    // The type name written into the type attribute.
    virtual QString GetType() const { return {}; }
    // The value text written into the file.
    virtual QString ValueToString(const QVariant& value) const
    {
        Q_UNUSED(value);
        return {};
    }
    // The value made from a value text read from the file.
    virtual QVariant StringToValue(const QString& text) const
    {
        Q_UNUSED(text);
        return {};
    }

protected:
    QString pKey;
    QVariant pValue;
};

} // namespace vy

Q_DECLARE_METATYPE(vy::PreferencePtr)
