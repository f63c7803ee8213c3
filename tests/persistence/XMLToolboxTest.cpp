/*
 * Tests the XML helpers that work on plain strings: finding a tag by name, cutting out an element,
 * reading attribute values as text, numbers, booleans or colours, and building tags. Positions are
 * 1-based, 0 means not found, and the position arguments are both read and written, so a loop can
 * walk repeated children by calling again with the updated position. A round-trip test ties the
 * builders to the readers.
 */
#include "persistence/XMLToolbox.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace vy;
using namespace vy::XMLToolbox;

namespace {

struct TagPosCase
{
    const char* source;
    const char* name;
    int start;
    int expected;
};

// Names match without regard to letter case and only when followed by a space, tab, CR, LF or ">";
// the result is the 1-based position of the "<". Example: "<Points><PointX><Point\n>" skips the
// first two tags and gives 17.
TEST(XMLToolbox, GetXMLTagPosFindsOnlyWholeNamesFollowedByADelimiter)
{
    const TagPosCase cases[] = {
        { "<Point>", "Point", 0, 1 },
        { "<Point>", "Point", 1, 1 }, // 0 and 1 both mean the first character
        { "<Point>", "Point", 2, 0 },
        { "<Point>", "Point", -7, 1 },
        { "<Point>", "Point", 100, 0 },
        { "ab<pOINT x=\"1\">", "Point", 0, 3 },
        { "<Points><PointX><Point\n>", "Point", 0, 17 },
        { "<Point\tx=\"1\">", "Point", 0, 1 },
        { "<Point\rx=\"1\">", "Point", 0, 1 },
        { "<Point/>", "Point", 0, 0 }, // empty tag without attributes is never found
        { "<Point", "Point", 0, 0 }, // nothing after the name
        { "", "Point", 0, 0 },
        { "<Point>a</Point>", "/Point", 0, 9 },
        { "<Point>a</Point>", "/Point", 10, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetXMLTagPos(c.source, c.name, c.start), c.expected)
            << c.source << " / " << c.name << " @" << c.start;
}

TEST(XMLToolbox, GetXMLTagLenIsNegativeWithoutAClosingBracket)
{
    // The result is the 1-based position of the next ">" minus the start, so "<a x=1>" from 1
    // gives 7 - 1 = 6, and with no ">" the search gives 0, leaving minus the start: -1 and -3.
    EXPECT_EQ(GetXMLTagLen("<a x=1>", 1), 6);
    EXPECT_EQ(GetXMLTagLen("<a x=1", 1), -1);
    EXPECT_EQ(GetXMLTagLen("xx<a", 3), -3);
}

struct TagCase
{
    const char* source;
    const char* name;
    int start;
    const char* expected;
    int expectedPos;
};

// The tag text runs from after "<" through ">", and pos ends on that ">"; when nothing is found or
// the tag never closes, pos ends at the length of the source.
TEST(XMLToolbox, GetXMLTagReturnsTheTagTextAndMovesToItsEnd)
{
    const TagCase cases[] = {
        { "<Point x=\"1\">rest", "Point", 0, "Point x=\"1\">", 13 },
        { "<P a=\"1\"><P a=\"2\">", "P", 2, "P a=\"2\">", 18 },
        { "<Icon fileID=\"1\"/>", "Icon", 0, "Icon fileID=\"1\"/>", 18 },
        { "no tag here", "Point", 0, "", 11 },
        { "<Point x=\"1\"", "Point", 0, "", 12 }, // never closes
        { "", "Point", 5, "", 0 },
    };
    for (const auto& c : cases) {
        int pos = c.start;
        EXPECT_EQ(GetXMLTag(c.source, c.name, pos), QString(c.expected)) << c.source;
        EXPECT_EQ(pos, c.expectedPos) << c.source;
    }
    // Without a position the search starts at the beginning, and a lower-case name still finds
    // "Layer".
    EXPECT_EQ(GetXMLTag("<a><Layer name=\"x\">", "layer"), QString("Layer name=\"x\">"));
}

struct RegionCase
{
    const char* source;
    const char* name;
    int start;
    bool whole;
    const char* expected;
    int expectedPos;
};

// Inside mode returns the text between the start tag and the first end tag, leaving pos on the end
// tag's "<"; whole mode returns the element and leaves pos just after it. A failed search leaves
// pos where it was. A self-closing tag counts as a start tag and the first end tag closes it, so
// nesting is not followed, as the two Icon cases and the nested A case show.
TEST(XMLToolbox, GetXMLTagRegionCutsInnerTextOrWholeElement)
{
    const char* doc = "<Layer><Point x=\"1\"></Point><Point x=\"2\"></Point></Layer>";
    const RegionCase cases[] = {
        { doc, "Layer", 0, false, "<Point x=\"1\"></Point><Point x=\"2\"></Point>", 50 },
        { doc, "Layer", 0, true, doc, 58 },
        { doc, "Point", 0, true, "<Point x=\"1\"></Point>", 29 },
        { doc, "Point", 29, true, "<Point x=\"2\"></Point>", 50 },
        { doc, "Point", 50, true, "", 50 },
        { "<Label x=\"1\">Hello</Label>", "Label", 0, false, "Hello", 19 },
        { "<Label>a</Label>", "Label", 2, false, "", 2 }, // no start tag after pos, though an end tag follows
        { "<Point x=\"1\">abc", "Point", 0, false, "", 0 }, // no end tag
        { "<Point x=\"1\"", "Point", 0, false, "", 0 }, // start tag never closes
        { "<P>x</P ", "P", 0, true, "", 0 }, // end tag never closes
        { "<Icon id=\"1\"/><Icon id=\"2\">x</Icon>", "Icon", 0, false, "<Icon id=\"2\">x", 29 },
        { "<Icon id=\"1\"/>", "Icon", 0, false, "", 0 },
        { "<A><A>x</A></A>", "A", 0, false, "<A>x", 8 },
        { "", "A", 3, false, "", 3 },
    };
    for (const auto& c : cases) {
        int pos = c.start;
        EXPECT_EQ(GetXMLTagRegion(c.source, c.name, pos, c.whole), QString(c.expected)) << c.source << " " << c.name;
        EXPECT_EQ(pos, c.expectedPos) << c.source << " " << c.name;
    }
    EXPECT_EQ(GetXMLTagRegion("<a><b>in</b></a>", "b"), QString("in"));
    EXPECT_EQ(GetXMLTagRegion("<a><b>in</b></a>", "b", true), QString("<b>in</b>"));
}

// Each call moves pos past the element it returned, so five children are visited once each and the
// loop ends on an empty result.
TEST(XMLToolbox, WalkingRepeatedChildrenVisitsEachOnce)
{
    QString source = "<Layer>\n";
    for (int i = 0; i < 5; ++i)
        source += MakeXMLTag("LayerSegment", "type", "Trip", "n", i) + "\n" + MakeXMLEndTag("LayerSegment") + "\n";
    source += "</Layer>\n";
    const QString inner = GetXMLTagRegion(source, "Layer");
    int pos = 0;
    QList<int> seen;
    for (QString seg = GetXMLTagRegion(inner, "LayerSegment", pos, true); !seg.isEmpty();
         seg = GetXMLTagRegion(inner, "LayerSegment", pos, true))
        seen << int(GetXMLParamNumber(GetXMLTag(seg, "LayerSegment"), "n", -1));
    EXPECT_EQ(seen, QList<int>({ 0, 1, 2, 3, 4 }));
    // lastIndexOf is 0-based; adding 2 gives the 1-based position just after the last ">".
    EXPECT_EQ(pos, inner.lastIndexOf('>') + 2); // 1-based, just after the last end tag
}

// Inputs for the attribute reader; a null expected means the default must come back.
struct ParamCase
{
    const char* tag;
    const char* name;
    const char* expected; // nullptr: the default
};

// Only the first start tag is searched; a name must match a whole attribute name, in any letter
// case, and text inside a quoted value never counts. A space before "=" hides the attribute,
// unquoted values end at a space, "/" or ">", and an unclosed quote gives the default.
TEST(XMLToolbox, GetXMLParamStringReadsOnlyTheElementsOwnStartTag)
{
    const ParamCase cases[] = {
        { "Point x=\"1\" y=\"2\">", "x", "1" },
        { "Point x=\"1\" y=\"2\">", "Y", "2" },
        { "Point offsetX=\"3\" x=\"7\">", "x", "7" },
        { "Point offsetX=\"3\">", "x", nullptr },
        { "Label font=\"a x=9\" x=\"7\">", "x", "7" },
        { "Label font=\"a&quot; x=&quot;9\">", "x", nullptr },
        { "<Label x=\"1\">text x=\"5\"</Label>", "x", "1" },
        { "<Label>x=\"5\"</Label>", "x", nullptr },
        { "<Label a=\"1\"/><Label x=\"5\"/>", "x", nullptr },
        { "Point x =\"1\">", "x", nullptr }, // a space before "=" hides the attribute
        { "Point x= \"1\">", "x", "" }, // a space after "=" gives an empty unquoted value
        { "Point a=5 b=6>", "a", "5" },
        { "Point a=5 b=6>", "b", "6" },
        { "Point a=5/>", "a", "5" },
        { "Point x=\"\">", "x", "" },
        { "Point x=\"1>", "x", nullptr }, // unclosed quote
        { "Point y=\"2 x=\"1\">", "x", nullptr },
        { "<Point x=\"1\"", "x", "1" },
        { "Point>", "x", nullptr },
        { "", "x", nullptr },
        { "Point=\"3\">", "Point", "3" },
    };
    for (const auto& c : cases) {
        const QString got = GetXMLParamString(c.tag, c.name, "DEFAULT");
        EXPECT_EQ(got, c.expected ? QString(c.expected) : QString("DEFAULT")) << c.tag << " / " << c.name;
    }
}

// Empty and missing values give the fallback for each type. Text that is not a number reads as 0,
// and only "true" and "false" in any letter case are booleans, so "yes" and "1" give the fallback.
// Colours read as "#RRGGBB" or as "&h" digits in red, green, blue order, the leading pair of eight
// digits being dropped; a colour name gives the fallback.
TEST(XMLToolbox, TypedReadsUseTheDefaultForAbsentOrEmptyValues)
{
    const QString tag = "Settings n=\"2.5\" neg=\"-3\" junk=\"abc\" empty=\"\" on=\"TRUE\" off=\"false\" yes=\"yes\" "
                        "one=\"1\" c1=\"#BB1111\" c2=\"&h1111BB\" c3=\"&h00BBBB11\" c4=\"red\">";
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "n", 7), 2.5);
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "neg", 7), -3);
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "junk", 7), 0); // Val of no number
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "empty", 7), 7);
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "missing", 7), 7);

    struct BoolCase
    {
        const char* name;
        bool fallback;
        bool expected;
    };
    const BoolCase bools[] = {
        { "on", false, true },
        { "off", true, false },
        { "yes", false, false },
        { "yes", true, true },
        { "one", false, false },
        { "empty", true, true },
        { "missing", true, true },
    };
    for (const auto& b : bools)
        EXPECT_EQ(GetXMLParamBoolean(tag, b.name, b.fallback), b.expected) << b.name << " " << b.fallback;

    const QColor fallback(1, 2, 3);
    EXPECT_EQ(GetXMLParamColor(tag, "c1", fallback), QColor(0xBB, 0x11, 0x11));
    EXPECT_EQ(GetXMLParamColor(tag, "c2", fallback), QColor(0x11, 0x11, 0xBB));
    EXPECT_EQ(GetXMLParamColor(tag, "c3", fallback), QColor(0xBB, 0xBB, 0x11));
    EXPECT_EQ(GetXMLParamColor(tag, "c4", fallback), fallback);
    EXPECT_EQ(GetXMLParamColor(tag, "empty", fallback), fallback);
    EXPECT_EQ(GetXMLParamColor(tag, "missing", fallback), fallback);

    EXPECT_EQ(GetBooleanCore("tRuE", false), true);
    EXPECT_DOUBLE_EQ(GetNumberCore("", -4), -4);
    EXPECT_EQ(GetColorCore("#000000", fallback), QColor(0, 0, 0));
}

// Builders put values in as given: a pair with an empty name is skipped, a name with no value is
// dropped, booleans become True and False, doubles drop a zero fraction, and colours become
// upper-case "#RRGGBB".
TEST(XMLToolbox, TagBuilders)
{
    struct Case
    {
        QString got;
        const char* expected;
    };
    const Case cases[] = {
        { MakeXMLTag("Point"), "<Point>" },
        { MakeXMLTag("Point", "x", 5, "y", -2), "<Point x=\"5\" y=\"-2\">" },
        { MakeXMLTag("Point", "x", 5, "", 9, "y", 6), "<Point x=\"5\" y=\"6\">" },
        { MakeXMLTag("Point", "x", 5, "odd"), "<Point x=\"5\">" },
        { MakeXMLTag("S", "on", true, "off", false), "<S on=\"True\" off=\"False\">" },
        { MakeXMLTag("S", "fps", 29.97, "w", 30.0, "h", -0.5), "<S fps=\"29.97\" w=\"30\" h=\"-0.5\">" },
        { MakeXMLTag("S", "color", QColor(0xBB, 0x11, 0x11)), "<S color=\"#BB1111\">" },
        { MakeXMLTag("S", "name", QString("a\"b")), "<S name=\"a\"b\">" }, // builders never escape
        { MakeXMLEmptyTag("Icon"), "<Icon/>" },
        { MakeXMLEmptyTag("Icon", "fileID", "3"), "<Icon fileID=\"3\"/>" },
        { MakeXMLEndTag("Point"), "</Point>" },
        { MakeXMLTagCore("P", { "a", 1, "b", 2 }), "<P a=\"1\" b=\"2\">" },
        { MakeXMLTagCore("Format", { "width", 720, "height", 480, "fps", 29.97, "", "", "", "", "", "" }) + "NTSC"
                + MakeXMLEndTag("Format"),
            "<Format width=\"720\" height=\"480\" fps=\"29.97\">NTSC</Format>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString(c.expected));
}

TEST(XMLToolbox, WhatTheBuildersWriteTheReadsReadBack)
{
    const QColor colour(0x12, 0xAB, 0xEF);
    // The name is passed through XMLEncode because the builders never escape; its quotes would
    // otherwise end the attribute early.
    const QString tag = GetXMLTag(MakeXMLTag("Settings", "fps", 23.976, "big", 2147483647, "on", true, "color", colour,
                                      "name", XMLEncode("Tom \"&\" Jerry <3>")),
        "Settings");
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "fps", 0), 23.976);
    EXPECT_DOUBLE_EQ(GetXMLParamNumber(tag, "big", 0), 2147483647.0);
    EXPECT_TRUE(GetXMLParamBoolean(tag, "on", false));
    EXPECT_EQ(GetXMLParamColor(tag, "color", Qt::black), colour);
    EXPECT_EQ(XMLDecode(GetXMLParamString(tag, "name", "")), QString("Tom \"&\" Jerry <3>"));
}

// Tab and LF become numeric references, while CR is kept unless line breaks are asked for, and
// then it becomes "<br />". Quote, ampersand and angle brackets are escaped but the apostrophe is
// not; other control characters become numeric references. NUL and lone surrogates are dropped,
// and other non-ASCII characters pass unchanged.
TEST(XMLToolbox, XMLEncodeEscapesOnlyWhatMustBe)
{
    struct Case
    {
        QString text;
        bool lineBreaks;
        QString expected;
    };
    const Case cases[] = {
        { "", false, "" },
        { "plain text", false, "plain text" },
        { "a\tb\nc\rd\"e&f<g>h'i", false, "a&#9;b&#10;c\rd&quot;e&amp;f&lt;g&gt;h'i" },
        { "a\rb", true, "a<br />b" },
        { QString("\x01") + QChar(31), false, "&#1;&#31;" },
        // What no reader brings back is left out.
        { QString("a") + QChar(0) + "b" + QChar(0) + QChar(0) + "c", false, "abc" },
        { QString("x") + QChar(0xD800) + "y" + QChar(0xDC00), false, "xy" },
        { QString::fromUtf8("Zürich € 😀"), false, QString::fromUtf8("Zürich € 😀") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLEncode(c.text, c.lineBreaks), c.expected) << c.text.toStdString();
}

} // namespace
