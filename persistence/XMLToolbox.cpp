/*
 * Finds, reads and builds the tags of the project data file by plain text search. Tag lookups rest
 * on GetXMLTagPos, which finds "<" + name followed by a separator, and InStr, which finds the ">"
 * after it; GetXMLTag and GetXMLTagRegion turn those 1-based positions into slices and move the
 * caller's pos. Attribute reads scan only the first start tag through FindAttribute, then convert
 * through the Core functions. The builders write values raw through VariantToString, while
 * XMLEncode and XMLDecode escape and restore user text, XMLDecode using a lower-case index over
 * the named-entity table.
 */
#include "persistence/XMLToolbox.h"

#include "platform/MacRoman.h"
#include "platform/NumberText.h"
#include "platform/RealToInt.h"
#include "platform/ValueText.h"

#include <QHash>

#include <vector>

namespace vy::XMLToolbox {

namespace {

// The framework's InStr: 1-based position of the first occurrence at or after
// start (0 and 1 both mean the first character), ignoring letter case; 0 when none.
int InStr(int start, const QString& source, QStringView find)
{
    // Example: start 5 gives from 4, the fifth character; a start past the end gives 0, and from
    // equal to the size finds nothing since indexOf returns -1 there.
    const qsizetype from = start <= 1 ? 0 : qsizetype(start) - 1;
    if (from > source.size())
        return 0;
    const qsizetype at = source.indexOf(find, from, Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at + 1);
}

bool FollowsTagName(QChar c)
{
    return c == u'\n' || c == u'\t' || c == u'\r' || c == u' ' || c == u'>';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Finds an attribute of the first start tag of text. The tag ends at the first
// ">" outside a quoted value. Names are matched whole and values are skipped,
// so neither "offsetX=" nor user text inside another value can answer for "x".
bool FindAttribute(const QString& text, const QString& name, QString& value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // A leading "<" is skipped, so both a tag text from GetXMLTag (which lacks it) and a whole
    // element work.
    if (i < n && text[i] == u'<')
        ++i;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'>')
            return false;
        // A quoted part standing outside any value is jumped over whole, so a ">" or a name inside
        // it is never seen.
        if (c == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            i = close + 1;
            continue;
        }
        // Separators between attributes; the "/" of "/>" is passed here before the ">" ends the
        // scan.
        if (IsBlank(c) || c == u'=' || c == u'/') {
            ++i;
            continue;
        }
        const qsizetype nameStart = i;
        while (i < n && !IsBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'"' && text[i] != u'/')
            ++i;
        const QStringView attr = QStringView(text).mid(nameStart, i - nameStart);
        // A value is only taken when "=" follows the name directly: in x = 5 the name x has no
        // value and 5 is then read as another name.
        if (i >= n || text[i] != u'=')
            continue; // a name without "=" right after it has no value
        ++i;
        qsizetype valueStart, valueEnd;
        if (i < n && text[i] == u'"') {
            valueStart = i + 1;
            const qsizetype close = text.indexOf(u'"', valueStart);
            if (close < 0)
                return false; // an unclosed quote: nothing after it can be trusted
            valueEnd = close;
            i = close + 1;
        } else {
            valueStart = i;
            while (i < n && !IsBlank(text[i]) && text[i] != u'>')
                ++i;
            valueEnd = i;
            // Example: in fileID=3/> the value first runs to "3/", and the "/" belongs to "/>",
            // giving "3".
            if (valueEnd > valueStart && text[valueEnd - 1] == u'/' && i < n && text[i] == u'>')
                --valueEnd; // the "/" of "/>"
        }
        // Names compare in any letter case; the first match wins, so a repeated attribute gives
        // its first value.
        if (attr.compare(name, Qt::CaseInsensitive) == 0) {
            value = text.mid(valueStart, valueEnd - valueStart);
            return true;
        }
    }
    return false;
}

// One named entity: a row with a caseLetter gives capitalResult when the token's second character,
// right after "&", is exactly that letter, otherwise result; a row with 0 always gives result.
struct EntityRow
{
    const char* token;
    char caseLetter; // 0 for a row with a single result
    QString capitalResult;
    QString result;
};

QString Mac(int code)
{
    return QString(MacRomanChar(code));
}

QString Code(int code)
{
    return QString(QChar(code));
}

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

// Built once on first use and never changed, so EntityIndex can keep row numbers into it.
const std::vector<EntityRow>& EntityTable()
{
    // Named entities of older files; results are Mac Roman characters.
    static const std::vector<EntityRow> rows = {
        { "&amp;", 0, {}, Text("&") },
        { "&perc;", 0, {}, Text("%") },
        { "&quot;", 0, {}, Code(34) },
        { "&lt;", 0, {}, Text("<") },
        { "&gt;", 0, {}, Text(">") },
        { "&tilde;", 0, {}, Text("~") },
        { "&nbsp;", 0, {}, Mac(0xCA) },
        { "&iexcl;", 0, {}, Mac(0xC1) },
        { "&cent;", 0, {}, Mac(0xA2) },
        { "&pound;", 0, {}, Mac(0xA3) },
        { "&euro;", 0, {}, Mac(0xDB) },
        { "&yen;", 0, {}, Mac(0xB4) },
        { "&brvbar;", 0, {}, Code(124) },
        { "&sect;", 0, {}, Mac(0xA4) },
        { "&uml;", 0, {}, Mac(0xAC) },
        { "&copy;", 0, {}, Mac(0xA9) },
        { "&ordf;", 0, {}, Mac(0xBB) },
        { "&laquo;", 0, {}, Mac(0xC7) },
        { "&not;", 0, {}, Mac(0xC2) },
        { "&shy;", 0, {}, Mac(0xFA) },
        { "&reg;", 0, {}, Mac(0xA8) },
        { "&macr;", 0, {}, Mac(0xF8) },
        { "&deg;", 0, {}, Mac(0xA1) },
        { "&plusmn;", 0, {}, Mac(0xB1) },
        { "&sup2;", 0, {}, Text("<sup>2</sup>") },
        { "&sup3;", 0, {}, Text("<sup>3</sup>") },
        { "&acute;", 0, {}, Mac(0xAB) },
        { "&micro;", 0, {}, Mac(0xB5) },
        { "&para;", 0, {}, Mac(0xA6) },
        { "&middot;", 0, {}, Mac(0xE1) },
        { "&cedil;", 0, {}, Mac(0xFC) },
        { "&sup1;", 0, {}, Text("<sup>1</sup>") },
        { "&ordm;", 0, {}, Mac(0xBC) },
        { "&raquo;", 0, {}, Mac(0xC8) },
        { "&frac14;", 0, {}, Text("<sup>1</sup>/<sub>4</sub>") },
        { "&frac12;", 0, {}, Text("<sup>1</sup>/<sub>2</sub>") },
        { "&frac34;", 0, {}, Text("<sup>3</sup>/<sub>4</sub>") },
        { "&iquest;", 0, {}, Mac(0xC0) },
        { "&agrave;", 'A', Mac(0xCB), Mac(0x88) },
        { "&aacute;", 'A', Mac(0xE7), Mac(0x87) },
        { "&acirc;", 'A', Mac(0xE5), Mac(0x89) },
        { "&atilde;", 'A', Mac(0xCC), Mac(0x8B) },
        { "&auml;", 'A', Mac(0x80), Mac(0x8A) },
        { "&aring;", 'A', Mac(0x81), Mac(0x8C) },
        { "&aelig;", 'A', Mac(0xAE), Mac(0xBE) },
        { "&Ccedil;", 'C', Mac(0x82), Mac(0x8D) },
        { "&egrave;", 'E', Mac(0xE9), Mac(0x8F) },
        { "&eacute;", 'E', Mac(0x83), Mac(0x8E) },
        { "&ecirc;", 'E', Mac(0xE6), Mac(0x90) },
        { "&euml;", 'E', Mac(0xE8), Mac(0x91) },
        { "&igrave;", 'I', Mac(0xED), Mac(0x93) },
        { "&iacute;", 'I', Mac(0xEA), Mac(0x92) },
        { "&icirc;", 'I', Mac(0xEB), Mac(0x94) },
        { "&iuml;", 'I', Mac(0xEC), Mac(0x95) },
        { "&eth;", 'E', Text("D"), Mac(0xB6) },
        { "&ntilde;", 'N', Mac(0x84), Mac(0x96) },
        { "&ograve;", 'O', Mac(0xF1), Mac(0x98) },
        { "&oacute;", 'O', Mac(0xEE), Mac(0x97) },
        { "&ocirc;", 'O', Mac(0xEF), Mac(0x99) },
        { "&otilde;", 'O', Mac(0xCD), Mac(0x9B) },
        { "&ouml;", 'O', Mac(0x85), Mac(0x9A) },
        { "&times;", 0, {}, Mac(0xE1) },
        { "&oslash;", 'O', Mac(0xAF), Mac(0xBF) },
        { "&ugrave;", 'U', Mac(0xF4), Mac(0x9D) },
        { "&uacute;", 'U', Mac(0xF2), Mac(0x9C) },
        { "&ucirc;", 'U', Mac(0xF3), Mac(0x9E) },
        { "&uuml;", 'U', Mac(0x86), Mac(0x9F) },
        { "&yacute;", 'Y', Mac(0xD9), Mac(0xD8) },
        { "&thorn;", 0, {}, Mac(0xA5) },
        { "&szlig;", 0, {}, Mac(0xA7) },
        { "&divide;", 0, {}, Mac(0xD6) },
        { "&yuml;", 'Y', Mac(0xD9), Mac(0xD8) },
        { "&oelig;", 'O', Mac(0xCE), Mac(0xCF) },
        { "&pi;", 'P', Mac(0xB8), Mac(0xB9) },
        { "&omega;", 0, {}, Mac(0xBD) },
        { "&inf;", 0, {}, Mac(0xB0) },
        { "&caro;", 0, {}, Mac(0xD7) },
        { "&bullet;", 0, {}, Mac(0xA5) },
        { "&apple;", 0, {}, Mac(0xF0) },
        { "&nl;", 0, {}, Code(13) },
    };
    return rows;
}

// Lower-case token to its row, so a text with many references stays linear.
const QHash<QString, int>& EntityIndex()
{
    // Tokens are stored in lower case and XMLDecode lowers what it finds, so "&AMP;" and "&amp;"
    // reach the same row; the letter case is judged afterwards through caseLetter.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& rows = EntityTable();
        for (int i = 0; i < int(rows.size()); ++i)
            h.insert(QString::fromLatin1(rows[i].token).toLower(), i);
        return h;
    }();
    return index;
}

bool IsValidCodePoint(int code)
{
    // Zero, the surrogate range and values past 0x10FFFF are refused, so a reference to any of
    // them is kept as text.
    return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// The longest token counting its "&" and ";": eight characters, as in "&plusmn;" or "&frac14;".
constexpr int kMaxTokenLength = 8;

} // namespace

int GetXMLTagPos(const QString& source, const QString& name, int start)
{
    const QString needle = u'<' + name;
    qsizetype from = start <= 1 ? 0 : qsizetype(start) - 1;
    while (from <= source.size()) {
        const qsizetype at = source.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            return 0;
        const qsizetype after = at + needle.size();
        // The name must be followed by a separator, so searching for Point skips "<Points" and
        // goes on one character later; a match at the very end of the source has nothing after it
        // and is no tag.
        if (after < source.size() && FollowsTagName(source[after]))
            return int(at + 1);
        from = at + 1;
    }
    return 0;
}

int GetXMLTagLen(const QString& source, int pos)
{
    // Example: in "<a x=1>" with pos 1 the ">" is at 7, giving 6; with no ">" InStr gives 0, so
    // the result is -pos.
    return InStr(pos, source, u">") - pos;
}

QString GetXMLTag(const QString& source, const QString& name)
{
    int pos = 0;
    return GetXMLTag(source, name, pos);
}

QString GetXMLTag(const QString& source, const QString& name, int& pos)
{
    const int p = GetXMLTagPos(source, name, pos);
    // GetXMLTagLen is only asked when a tag was found, since position 0 would make it search from
    // the first character.
    const int n = p == 0 ? 0 : GetXMLTagLen(source, p);
    if (p == 0 || n <= 0) {
        // No tag, or one that never closes: nothing usable follows.
        pos = int(source.size());
        return {};
    }
    // mid from p (0-based, so the character after "<") for n characters ends at the ">": "<a x=1>"
    // gives "a x=1>", and pos becomes 7.
    pos = p + n;
    return source.mid(p, n);
}

QString GetXMLTagRegion(const QString& source, const QString& name)
{
    int pos = 0;
    return GetXMLTagRegion(source, name, pos, false);
}

QString GetXMLTagRegion(const QString& source, const QString& name, bool wholeElement)
{
    int pos = 0;
    return GetXMLTagRegion(source, name, pos, wholeElement);
}

QString GetXMLTagRegion(const QString& source, const QString& name, int& pos, bool wholeElement)
{
    int s = GetXMLTagPos(source, name, pos);
    if (s == 0)
        return {};
    if (!wholeElement) {
        const int close = InStr(s, source, u">");
        if (close == 0)
            return {};
        // s moves to the first inner character, one past the ">" of the start tag.
        s = close + 1;
    }
    int e = GetXMLTagPos(source, u'/' + name, s);
    if (e == 0)
        return {};
    if (wholeElement) {
        const int close = InStr(e, source, u">");
        if (close == 0)
            return {};
        e = close + 1;
    }
    pos = e;
    // Example: "<a>hi</a>" gives s 4 and e 6, so mid(3, 2) is "hi"; with wholeElement s stays 1
    // and e becomes 10, giving all nine characters.
    return source.mid(s - 1, e - s);
}

QString GetXMLParamString(const QString& tagText, const QString& name, const QString& fallback)
{
    QString value;
    return FindAttribute(tagText, name, value) ? value : fallback;
}

double GetXMLParamNumber(const QString& tagText, const QString& name, int fallback)
{
    // An absent attribute comes back as the empty text, so absent and empty alike reach the
    // fallback in GetNumberCore.
    return GetNumberCore(GetXMLParamString(tagText, name, QString()), fallback);
}

bool GetXMLParamBoolean(const QString& tagText, const QString& name, bool fallback)
{
    return GetBooleanCore(GetXMLParamString(tagText, name, QString()), fallback);
}

QColor GetXMLParamColor(const QString& tagText, const QString& name, const QColor& fallback)
{
    return GetColorCore(GetXMLParamString(tagText, name, QString()), fallback);
}

double GetNumberCore(const QString& value, int fallback)
{
    return value.isEmpty() ? double(fallback) : Val(value);
}

bool GetBooleanCore(const QString& value, bool fallback)
{
    // Only the exact words count; "1", "yes" or " true" with a blank give the fallback.
    if (value.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

QColor GetColorCore(const QString& value, const QColor& fallback)
{
    // The fallback is returned whenever TextToColor fails, whatever it left in color.
    QColor color = fallback;
    if (value.isEmpty() || !TextToColor(value, color))
        return fallback;
    return color;
}

QString VariantToString(const QVariant& value)
{
    switch (value.typeId()) {
    // An invalid QVariant gives empty text, which makes MakeXMLTagCore drop any pair whose key is
    // one.
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return BoolToText(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return RealToText(value.toDouble());
    case QMetaType::QColor:
        return ColorToText(value.value<QColor>());
    case QMetaType::QString:
        return value.toString();
    // Integers and every other type take QVariant's own string conversion.
    default:
        return value.toString();
    }
}

QString MakeXMLTagCore(const QString& name, const QVariantList& pairs)
{
    QString tag = u'<' + name;
    // k + 1 < size takes only whole pairs: with five entries the fifth is never read.
    for (qsizetype k = 0; k + 1 < pairs.size(); k += 2) {
        const QString key = VariantToString(pairs[k]);
        if (key.isEmpty())
            continue;
        tag += u' ' + key + QStringLiteral("=\"") + VariantToString(pairs[k + 1]) + u'"';
    }
    tag += u'>';
    return tag;
}

QString MakeXMLEmptyTagCore(const QString& name, const QVariantList& pairs)
{
    QString tag = MakeXMLTagCore(name, pairs);
    // Drops the ">" that MakeXMLTagCore always ends with.
    tag.chop(1);
    tag += u"/>";
    return tag;
}

QString MakeXMLEndTag(const QString& name)
{
    return QStringLiteral("</") + name + u'>';
}

bool XMLCarries(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    // A surrogate counts only as half of a complete pair, checked in either direction.
    if (c.isHighSurrogate())
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i > 0 && text.at(i - 1).isHighSurrogate();
    return c.unicode() != 0;
}

QString XMLEncode(const QString& text, bool lineBreaks)
{
    if (text.isEmpty())
        return {};
    QString out;
    // Room for a few escapes beyond the plain copy.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // What XMLDecode cannot bring back is left out.
        if (!XMLCarries(text, i))
            continue;
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // CR is tested before the control range, so it is the one control character not written as
        // a reference; LF becomes "&#10;", which XMLDecode reads back as a reference rather than
        // as a raw LF.
        if (u == 13)
            out += lineBreaks ? QStringLiteral("<br />") : QStringLiteral("\r");
        else if (u < 32)
            out += QStringLiteral("&#") + QString::number(u) + u';';
        else if (u == u'"')
            out += u"&quot;";
        else if (u == u'&')
            out += u"&amp;";
        else if (u == u'<')
            out += u"&lt;";
        else if (u == u'>')
            out += u"&gt;";
        else
            out += c;
    }
    return out;
}

QString XMLDecode(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // A raw LF in the file becomes CR, matching the raw CR that XMLEncode writes.
        if (c == u'\n') {
            out += u'\r';
            ++i;
            continue;
        }
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        // A token runs from "&" through the first ";" and has at most 8
        // characters; a longer one is no token, so only that window is searched.
        const qsizetype window = qMin<qsizetype>(n, i + kMaxTokenLength);
        qsizetype semi = -1;
        for (qsizetype j = i + 1; j < window; ++j) {
            if (text[j] == u';') {
                semi = j;
                break;
            }
        }
        // No ";" close enough: the "&" is copied alone and the text after it is read as plain
        // characters.
        if (semi < 0) {
            out += u'&';
            ++i;
            continue;
        }
        const QString token = text.mid(i, semi - i + 1);
        i = semi + 1;
        // The digits between "&#" and ";" go through Val and RealToInt, e.g. "65" from "&#65;".
        if (token.size() >= 2 && token[1] == u'#') {
            const int code = RealToInt(Val(token.mid(2, token.size() - 3)));
            if (IsValidCodePoint(code)) {
                const char32_t ucs4 = char32_t(code);
                out += QString::fromUcs4(&ucs4, 1);
            } else {
                out += token; // no character to give: keep the reference as written
            }
            continue;
        }
        const auto found = EntityIndex().constFind(token.toLower());
        if (found == EntityIndex().constEnd()) {
            // An unknown name such as "&foo;" is copied with its ";" and scanning goes on after
            // it.
            out += token;
            continue;
        }
        const EntityRow& row = EntityTable()[*found];
        // Example: "&Ccedil;" gives capitalResult and "&ccedil;" gives result; rows without a
        // caseLetter give result for any spelling.
        if (row.caseLetter != 0 && token.size() >= 2 && token[1] == QLatin1Char(row.caseLetter))
            out += row.capitalResult;
        else
            out += row.result;
    }
    return out;
}

} // namespace vy::XMLToolbox
