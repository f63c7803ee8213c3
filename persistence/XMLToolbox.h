#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <type_traits>

// String functions with which every persistent class writes and reads its
// element of the project data file. This is not an XML parser: it finds tags
// and regions by case-insensitive substring search and relies on the shape of
// the text that the same functions write.
//
// Positions are 1-based character positions in the QString; 0 means "none".
// As a start position, 0 means the first character, exactly like 1.
//
// Values are written raw by the tag builders and read raw by the attribute
// reads: callers XMLEncode the user text they write and XMLDecode the user
// text they read.
namespace vy::XMLToolbox {

// Position of the "<" of the first start tag of that name at or after start,
// where the name is followed by LF, TAB, CR, space or ">"; 0 when none.
// An end tag is found with "/" + name.
int GetXMLTagPos(const QString& source, const QString& name, int start);

// Position of the first ">" at or after pos, minus pos; when no ">" follows,
// 0 minus pos.
int GetXMLTagLen(const QString& source, int pos);

// The text of the first start tag of that name: from after its "<" through
// the first ">" after it. Empty when there is none (or when it never closes).
QString GetXMLTag(const QString& source, const QString& name);
// The same, searching from pos; pos moves to the closing ">", or to the
// length of the source when no tag is found.
QString GetXMLTag(const QString& source, const QString& name, int& pos);

// The inner text of the first element of that name, or the whole element
// (both tags included) when wholeElement is set. The first end tag after the
// start tag closes the region. Empty when either tag is missing; pos then
// stays unchanged. Otherwise pos moves to the "<" of the end tag (inner text)
// or past its ">" (whole element), so repeated children are walked by calling
// again with the same pos until the result is empty.
QString GetXMLTagRegion(const QString& source, const QString& name);
QString GetXMLTagRegion(const QString& source, const QString& name, bool wholeElement);
QString GetXMLTagRegion(const QString& source, const QString& name, int& pos, bool wholeElement);

// The raw value of an attribute of the first start tag in tagText (a tag text
// as GetXMLTag gives it, or a whole element). Only that start tag is looked
// at, and only whole attribute names outside quoted values match, so text in
// values or in the element's content cannot stand in for an attribute.
// Returns fallback when the attribute is absent; a present empty value gives
// the empty text.
QString GetXMLParamString(const QString& tagText, const QString& name, const QString& fallback);
// The value as a real (Val); fallback when absent or empty.
double GetXMLParamNumber(const QString& tagText, const QString& name, int fallback);
// True for "true", false for "false" (any letter case); fallback otherwise.
bool GetXMLParamBoolean(const QString& tagText, const QString& name, bool fallback);
// "#RRGGBB" or "&hRRGGBB"; fallback when absent, empty or unreadable.
QColor GetXMLParamColor(const QString& tagText, const QString& name, const QColor& fallback);

// The conversions behind the typed reads, usable on any text.
double GetNumberCore(const QString& value, int fallback);
bool GetBooleanCore(const QString& value, bool fallback);
QColor GetColorCore(const QString& value, const QColor& fallback);

// A value's text as the tag builders write it: integers in decimal, reals in
// their shortest exact form, Booleans "True"/"False", colours "#RRGGBB".
QString VariantToString(const QVariant& value);

// "<" + name, then ` key="value"` for each pair with a non-empty key, then ">".
// The list is taken in pairs; an odd last value is ignored. Nothing is escaped.
QString MakeXMLTagCore(const QString& name, const QVariantList& pairs);
// The same as MakeXMLTagCore, ending in "/>" instead of ">".
QString MakeXMLEmptyTagCore(const QString& name, const QVariantList& pairs);

namespace detail {
template <typename T> QVariant ToVariant(const T& value)
{
    if constexpr (std::is_convertible_v<const T&, QString> && !std::is_same_v<T, QVariant>)
        return QVariant(QString(value));
    else
        return QVariant::fromValue(value);
}
} // namespace detail

// Start tag from key/value arguments: MakeXMLTag("Point", "x", 5, "y", 7).
template <typename... Args> QString MakeXMLTag(const QString& name, const Args&... keysAndValues)
{
    return MakeXMLTagCore(name, QVariantList { detail::ToVariant(keysAndValues)... });
}
// Empty-element tag: MakeXMLEmptyTag("Icon", "fileID", "3") gives <Icon fileID="3"/>.
template <typename... Args> QString MakeXMLEmptyTag(const QString& name, const Args&... keysAndValues)
{
    return MakeXMLEmptyTagCore(name, QVariantList { detail::ToVariant(keysAndValues)... });
}

// "</" + name + ">".
QString MakeXMLEndTag(const QString& name);

// Whether the character at i of text comes back as itself from what
// XMLEncode writes: not NUL (no reference gives it), nor a surrogate without
// its other half (UTF-8 holds none; it would be written as "?").
bool XMLCarries(const QString& text, qsizetype i);

// Escapes text for attribute values and element content: the double quote,
// "&", "<", ">" and characters below 32 ("&#" + code + ";"). CR stays raw,
// or becomes "<br />" when lineBreaks is set. What XMLCarries says does not
// come back is left out. Everything else passes.
QString XMLEncode(const QString& text, bool lineBreaks = false);

// Reverses XMLEncode and also decodes the program's table of named entities
// (to Mac Roman characters), decimal references of valid code points, and
// turns raw LF into CR. Unknown or malformed references are copied unchanged.
QString XMLDecode(const QString& text);

} // namespace vy::XMLToolbox
