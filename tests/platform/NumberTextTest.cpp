/*
 * Tests the number and value text helpers. RealToInt truncates toward zero and saturates to int32,
 * and Val reads the leading number of a text whatever the locale. IsNumberText decides whether a
 * whole text is a number, with or without a fraction, and RealToText gives the shortest text that
 * Val reads back exactly. The format helpers pad and round, and the value text helpers convert
 * booleans and colours both ways.
 */
#include "platform/NumberText.h"
#include "platform/RealToInt.h"
#include "platform/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vy;

TEST(RealToInt, TruncatesTowardZeroAndSaturates)
{
    struct Case { double in; int32_t out; };
    // NaN gives 0 and infinity the int32 maximum; -0.4 truncates to 0, not -1.
    const Case cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.4, 0}, {13.92, 13},
        {1e20, std::numeric_limits<int32_t>::max()},
        {-1e20, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealToInt(c.in), c.out) << c.in;
}

TEST(Val, ReadsTheNumberAtTheStartWhateverTheLocale)
{
    struct Case { const char* in; double out; };
    // Val stops at the first character that cannot continue a number: "1e" reads as 1, "7." as 7,
    // and "12,5" as 12, since a comma is no decimal separator here.
    const Case cases[] = {
        {"29.97", 29.97}, {"  42abc", 42}, {"-3.5", -3.5}, {"abc", 0}, {"", 0},
        {".5", 0.5}, {"1e3", 1000}, {"1e", 1}, {"7.", 7}, {"+8", 8}, {"-", 0},
        {"12,5", 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

// A number field takes a dropped text only where it is all a number: no
// sign, blank, second period, exponent or other character, nothing that Val
// would read in part.
TEST(IsNumberText, TheWholeTextIsANumber)
{
    struct Case
    {
        const char* in;
        bool whole;
        bool real;
    };
    // The second flag allows one period with digits on at least one side: ".5" and "2." pass,
    // while "." alone does not.
    const Case cases[] = {
        { "25", true, true },
        { "007", true, true },
        { "29.97", false, true },
        { ".5", false, true },
        { "2.", false, true },
        { "", false, false },
        { ".", false, false },
        { "1.2.3", false, false },
        { "-3", false, false },
        { "+3", false, false },
        { " 25", false, false },
        { "25 ", false, false },
        { "1e3", false, false },
        { "1. Ch", false, false },
        { "alpha", false, false },
        { "12,5", false, false },
        // Other scripts' digits are no digits of Val's.
        { "\u0662\u0665", false, false },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(IsNumberText(text, false), c.whole) << c.in;
        EXPECT_EQ(IsNumberText(text, true), c.real) << c.in;
        if (c.real) {
            EXPECT_DOUBLE_EQ(Val(text), QString(text).toDouble()) << c.in;
        }
    }
}

TEST(RealToText, ShortestFormThatReadsBack)
{
    EXPECT_EQ(RealToText(29.97), "29.97");
    EXPECT_EQ(RealToText(30), "30");
    EXPECT_EQ(RealToText(-0.5), "-0.5");
    // 0.1 + 0.2 is not 0.3 as a double, so its shortest exact form needs 17 significant digits.
    EXPECT_EQ(RealToText(0.1 + 0.2), "0.30000000000000004");
    for (double d : {23.976, 59.94, 1.0 / 3.0, 1e-9, 1e17, 123456.789})
        EXPECT_EQ(Val(RealToText(d)), d) << RealToText(d).toStdString();
}

TEST(NumberPatterns, MatchTheFrameworkFormats)
{
    EXPECT_EQ(FormatZeros6(0), "000000");
    EXPECT_EQ(FormatZeros6(1234567), "1234567");
    EXPECT_EQ(FormatZeros6(42), "000042");
    // 2.5 rounds up to 3, not to the even 2.
    EXPECT_EQ(FormatHash(2.5), "3");
    EXPECT_EQ(FormatHash(-7), "-7");
    EXPECT_EQ(FormatHashDot0Hash(2), "2.0");
    // A zero integer part is dropped (.5), at least one and at most two decimals are kept, and
    // 3.999 rounds to 4.0.
    EXPECT_EQ(FormatHashDot0Hash(0.5), ".5");
    EXPECT_EQ(FormatHashDot0Hash(1.234), "1.23");
    EXPECT_EQ(FormatHashDot0Hash(3.999), "4.0");
    EXPECT_EQ(FormatHashDot0Hash(-1.25), "-1.25");
}

TEST(ValueText, BooleansAndColours)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_TRUE(TextToBool("TRUE"));
    EXPECT_FALSE(TextToBool("yes"));
    EXPECT_EQ(ColorToText(QColor(0xBB, 0x11, 0x11)), "#BB1111");
    QColor c;
    ASSERT_TRUE(TextToColor("#4f80ff", c));
    EXPECT_EQ(c.rgb() & 0xFFFFFF, 0x4F80FFu);
    // Both #RRGGBB and &h with eight hex digits are read; only the low 24 bits of rgb() are
    // compared.
    ASSERT_TRUE(TextToColor("&h00BB11BB", c));
    EXPECT_EQ(c.rgb() & 0xFFFFFF, 0xBB11BBu);
    QColor keep(Qt::red);
    // A rejected text leaves the passed colour as it was, as the last check shows.
    EXPECT_FALSE(TextToColor("red", keep));
    EXPECT_FALSE(TextToColor("#12345", keep));
    EXPECT_EQ(keep, QColor(Qt::red));
}
