#include "persistence/XMLToolbox.h"

#include "platform/MacRoman.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

using namespace vy;
using namespace vy::XMLToolbox;

namespace {

QString Mac(int code)
{
    return QString(MacRomanChar(code));
}

TEST(XMLDecode, Table)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        { "", "" },
        { "plain text", "plain text" },
        { "&amp;", "&" },
        { "&AMP;", "&" },
        { "&Amp;", "&" },
        { "&quot;&lt;&gt;", "\"<>" },
        { "&amp;lt;", "&lt;" }, // one pass: a decoded character is never read again
        // letter-case pairs: capital when the first letter is the row's capital
        { "&Agrave;", Mac(0xCB) },
        { "&AGRAVE;", Mac(0xCB) },
        { "&agrave;", Mac(0x88) },
        { "&aGRAVE;", Mac(0x88) },
        { "&ccedil;", Mac(0x8D) },
        { "&Ccedil;", Mac(0x82) },
        { "&Igrave;", Mac(0xED) },
        { "&ETH;", "D" },
        { "&eth;", Mac(0xB6) },
        { "&Yacute;", Mac(0xD9) },
        { "&yacute;", Mac(0xD8) },
        { "&Pi;", Mac(0xB8) },
        { "&pi;", Mac(0xB9) },
        // rows whose result is not what the name suggests
        { "&tilde;", "~" },
        { "&brvbar;", "|" },
        { "&shy;", Mac(0xFA) },
        { "&times;", Mac(0xE1) },
        { "&thorn;", Mac(0xA5) },
        { "&perc;", "%" },
        { "&sup2;", "<sup>2</sup>" },
        { "&frac34;", "<sup>3</sup>/<sub>4</sub>" },
        { "&euro;", QString(QChar(0x20AC)) },
        { "&apple;", Mac(0xF0) },
        { "&nl;", "\r" },
        { "&bullet;", Mac(0xA5) },
        // no token
        { "&percent;", "&percent;" },
        { "&foo;", "&foo;" },
        { "& a;", "& a;" },
        { "a&b", "a&b" },
        { "ends in &xyz", "ends in &xyz" },
        { "&", "&" },
        { "R&D &amp;", "R&D &amp;" },
        // numeric references
        { "&#65;", "A" },
        { "&#9;", "\t" },
        { "&#10;", "\n" },
        { "&#13;", "\r" },
        { "&#233;", QString(QChar(0xE9)) },
        { "&#99999;", QString::fromUcs4(U"\U0001869F", 1) },
        { "&#123456;", "&#123456;" }, // six digits are no token
        { "&#0;", "&#0;" },
        { "&#;", "&#;" },
        { "&#55296;", "&#55296;" }, // a lone surrogate
        { "&#-1;", "&#-1;" },
        { "&#x41;", "&#x41;" },
        // line ends
        { "a\nb", "a\rb" },
        { "a\r\nb", "a\r\rb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLDecode(c.text), c.expected) << c.text.toStdString();
}

TEST(XMLDecode, ReversesXMLEncode)
{
    const QString texts[] = {
        "Tom's \"big\" <trip> & back",
        "line one\rline two\tindented\nand more",
        QString::fromUtf8("Zürich – São Paulo ✈"),
        QString("\x01\x02") + QChar(31),
    };
    for (const auto& t : texts)
        EXPECT_EQ(XMLDecode(XMLEncode(t)), t) << t.toStdString();
}

// Every character written comes back from the file as itself, but NUL and
// a surrogate without its other half, which are left out: no reference
// gives NUL (a written "&#0;" came back as that text) and no UTF-8 holds
// such a surrogate (it was written as "?"). The written text is UTF-8 that
// reads as it was written, so the file is never read as Mac Roman.
TEST(XMLDecode, EveryCharacterWrittenComesBackButWhatNoFileHolds)
{
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QChar c { char16_t(u) };
        const QString text = QStringLiteral("a") + c + QStringLiteral("b");
        const bool kept = u != 0 && !c.isSurrogate();
        const QString written = XMLEncode(text);
        const QString read = XMLDecode(DecodeTextFile(written.toUtf8()));
        ASSERT_EQ(read, kept ? text : QStringLiteral("ab")) << "U+" << QString::number(u, 16).toStdString();
    }
    const char32_t beyond[] = { 0x10000, 0x1F600, 0x1FFFE, 0x10FFFF };
    for (const char32_t u : beyond) {
        const QString text = QStringLiteral("a") + QString::fromUcs4(&u, 1) + QStringLiteral("b");
        EXPECT_EQ(XMLDecode(DecodeTextFile(XMLEncode(text).toUtf8())), text);
    }
}

TEST(XMLDecode, HostileInputDecodesInOnePass)
{
    // Large enough that a search of the whole rest per "&" would not finish.
    const QString ampersands(2'000'000, QChar(u'&'));
    const QString references = QString("&#0;&quot;&zzz;").repeated(100'000);
    EXPECT_EQ(XMLDecode(ampersands), ampersands);
    EXPECT_EQ(XMLDecode(references).size(), 100'000 * 10);
}

} // namespace
