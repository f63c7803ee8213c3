/*
 * Writes one Pref element and finds the Key and Value elements a reader needs. XML joins the type
 * name, the escaped key and the value text, which is escaped as the subclass chooses.
 * FindPlainElement accepts only element text without "<" or ">".
 */
#include "persistence/Preference.h"

namespace vy {

Preference::Preference(const QString& key, const QVariant& value)
    : pKey(key)
    , pValue(value)
{ }

QString Preference::XML() const
{
    // Only the key always goes through XMLEncode; the value text goes through the virtual hook,
    // which a subclass may leave unescaped.
    return QStringLiteral("<Pref type=\"") + GetType() + QStringLiteral("\">\n<Key>") + XMLEncode(Key())
        + QStringLiteral("</Key>\n<Value>") + VirtualXMLEncode(ValueToString(Value()))
        + QStringLiteral("</Value>\n</Pref>");
}

qsizetype Preference::FindPlainElement(
    const QString& text, const QString& name, qsizetype from, qsizetype& contentStart, qsizetype& contentEnd)
{
    const QString open = u'<' + name + u'>';
    const QString close = QStringLiteral("</") + name + u'>';
    qsizetype at = text.indexOf(open, from, Qt::CaseInsensitive);
    while (at >= 0) {
        const qsizetype start = at + open.size();
        qsizetype end = start;
        // Content stops at the first "<" or ">". For "<Key><Key>a</Key>", the opening at 0 is
        // rejected because "<Key>" follows at 5; the one at 5 gives content 10..11.
        while (end < text.size() && text[end] != u'<' && text[end] != u'>')
            ++end;
        if (QStringView(text).mid(end).startsWith(close, Qt::CaseInsensitive)) {
            contentStart = start;
            contentEnd = end;
            return at;
        }
        // The next candidate cannot start before the "<" or ">" that ended this one.
        at = text.indexOf(open, end, Qt::CaseInsensitive);
    }
    return -1;
}

QString Preference::XMLEncode(const QString& text)
{
    QString out = text;
    // "&" goes first, so the "&" of the later "&gt;" and "&lt;" is not escaped again.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    return out;
}

QString Preference::XMLDecode(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // "&amp;" goes last, so "&amp;lt;" decodes to "&lt;" and not to "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

} // namespace vy
