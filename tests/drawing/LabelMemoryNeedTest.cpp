#include "model/LabelMemoryNeed.h"
#include "model/LabelLayout.h"
#include "tests/support/MemoryUse.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

// A label's memory count against what its layout really takes, for texts
// whose neighbours come from different fonts and whose characters shape into
// several glyphs. The tests hold with whichever fonts the process sees: run
// them with a desktop's fonts too (docs/testing.md).

namespace vy::test {
namespace {

struct Taken
{
    int64_t kept = 0; // what the layout keeps
    int64_t making = -1; // the most the process held more while it was made; -1 not known
};

// What making text's layout takes, the fonts it needs loaded first (they
// belong to the process, not to the layout). The peak reads low where the
// heap reuses pages it still holds: the most of three makings is taken.
Taken Measure(const QString& text, const QFont& font)
{
    LabelLayout(text, font);
    Taken taken;
    for (int i = 0; i < 3; ++i) {
        const bool peakKnown = ResetPeak();
        const int64_t heap = HeapInUse();
        const int64_t resident = PeakResident();
        auto layout = std::make_unique<LabelLayout>(text, font);
        taken.kept = std::max(taken.kept, HeapInUse() - heap);
        if (peakKnown && resident > 0)
            taken.making = std::max(taken.making, PeakResident() - resident);
    }
    return taken;
}

QFont Font(const char* family, bool underline, int pixelSize = 18)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    return font;
}

// A text repeated on one line in a font, cut to a line long enough for its
// layout's figures to stand clear of the heap's own.
struct RepeatedUnit
{
    const char* family;
    const char16_t* unit;
    QString Line() const
    {
        constexpr int kChars = 60'000;
        return QString::fromUtf16(unit).repeated(kChars).left(kChars);
    }
};

// The count holds what the layout keeps, and what making it takes. ratio,
// when given, is the label's count in a project against what it takes there:
// a project keeps each label's layout twice (at frame and at preview scale)
// and makes one at a time, beside what the others keep.
::testing::AssertionResult CountHolds(const QString& text, const QFont& font, double* ratio = nullptr)
{
    const LabelMemoryNeed need = LabelMemoryNeed::Of(text, [&font] { return font; });
    const Taken taken = Measure(text, font);
    if (ratio)
        *ratio = double(2 * need.kept + need.making) / double(taken.kept + std::max(taken.kept, taken.making));
    if (taken.kept <= need.kept && taken.making <= need.kept + need.making)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "counted " << need.kept << " kept and " << need.making
                                         << " making; the layout keeps " << taken.kept << ", making it took "
                                         << taken.making;
}

// Neighbours that share a script and a block but come from different
// fallback fonts (Qt takes for each character the first font that has it),
// characters that shape into two or three glyphs (a dotted circle, a vowel's
// two parts), emoji with variation selectors (of a font that has them, one
// that lacks them and one that lacks the emoji) and joined by joiners, joiners
// after characters of fallback fonts, and the same in families that are not
// installed (which fall back to another), each repeated on one line,
// underlined and not.
TEST(LabelMemoryNeed, ACountHoldsNeighboursOfOtherFontsAndCharactersOfSeveralGlyphs)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer pads every block: the figures measure it, not the layout";
#endif
    const RepeatedUnit cases[] = {
        { "DejaVu Sans", u"\u2980\u2900" },
        { "DejaVu Serif", u"\u2980\u2900" },
        { "DejaVu Sans", u"\u3041\u3095" },
        { "DejaVu Sans", u"\u20B6\u20C0" },
        { "DejaVu Sans", u"\u2A00\u2A0C\u2AFF\u2B4D" },
        { "DejaVu Sans", u"\U0001D400\U0001F600" },
        { "DejaVu Sans", u"\u0E33" },
        { "DejaVu Sans", u"\u0EB3" },
        { "DejaVu Sans", u"\u094D" },
        { "DejaVu Sans", u"\u09CB" },
        { "DejaVu Sans", u"\u0E33\u0EB3\u094D\u09CB" },
        { "DejaVu Math TeX Gyre", u"a\u0E33b\u09CB" },
        { "DejaVu Sans", u"\u2764\uFE0F\u263A\uFE0E\u2764\uFE0E\u263A\uFE0F" },
        { "DejaVu Sans Mono", u"\u2764\uFE0F\u263A\uFE0E\u2764\uFE0E\u263A\uFE0F" },
        { "DejaVu Serif", u"\u2764\uFE0F\u263A\uFE0E\u2980\uFE0E\u263A\uFE0F" },
        { "DejaVu Sans", u"\u2764\U000E0100\u2980\U000E0101" },
        { "DejaVu Sans", u"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F3F3\uFE0F\u200D\U0001F308" },
        { "DejaVu Sans", u"\u2980\u200D\u2980\u200C\u2900\u200Da" },
        { "DejaVu Sans Mono", u"\u05D1\u200D\u2980\u200Cb\u200D" },
        { "Fam7", u"\u2980\u2900" },
        { "Fam41", u"\u6F22\u5B57\u3001\u30FC\u0645\u060C\u0915\u0964" },
    };
    for (const auto& c : cases)
        for (const bool underline : { false, true }) {
            SCOPED_TRACE(QString::fromUtf16(c.unit).toStdString() + " " + c.family + (underline ? " underlined" : ""));
            EXPECT_TRUE(CountHolds(c.Line(), Font(c.family, underline)));
        }
}

// Lines drawn at random from many blocks (scripts, symbols, marks, format
// characters, emoji, ideographs), in words or alone, in the project's
// families and styles, underlined or not: the count holds each line's layout.
TEST(LabelMemoryNeed, ACountHoldsRandomLinesOfManyBlocks)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer pads every block: the figures measure it, not the layout";
#endif
    static const char32_t blocks[] = { 0x0020, 0x00A0, 0x0100, 0x0250, 0x0300, 0x0370, 0x0400, 0x0530, 0x0590, 0x0600,
        0x0700, 0x0780, 0x0900, 0x0980, 0x0A00, 0x0A80, 0x0B00, 0x0B80, 0x0C00, 0x0C80, 0x0D00, 0x0D80, 0x0E00, 0x0E80,
        0x0F00, 0x1000, 0x10A0, 0x1100, 0x1200, 0x13A0, 0x1400, 0x1680, 0x1780, 0x1800, 0x1A00, 0x1B00, 0x1D00, 0x1DC0,
        0x1E00, 0x1F00, 0x2000, 0x2070, 0x20A0, 0x20D0, 0x2100, 0x2190, 0x2200, 0x2300, 0x2400, 0x2500, 0x25A0, 0x2600,
        0x2700, 0x27C0, 0x2800, 0x2900, 0x2980, 0x2A00, 0x2B00, 0x2C00, 0x2E00, 0x3000, 0x3040, 0x30A0, 0x3100, 0x3200,
        0x4E00, 0xA000, 0xA500, 0xA640, 0xA700, 0xA800, 0xAC00, 0xE000, 0xF900, 0xFB00, 0xFB50, 0xFE00, 0xFE70, 0xFF00,
        0x10300, 0x1D400, 0x1F100, 0x1F300, 0x1F600, 0x1F900, 0x20000 };
    static const char* const families[] = { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Math TeX Gyre" };
    std::mt19937 random(4040);
    const auto below = [&random](int n) { return int(random() % uint32_t(n)); };
    for (int i = 0; i < 30; ++i) {
        const int length = 20'000 + below(40'000);
        const int used = 1 + below(6);
        char32_t from[6];
        for (char32_t& block : from)
            block = blocks[below(int(std::size(blocks)))];
        QString text;
        while (text.size() < length) {
            const char32_t block = from[below(used)];
            const int word = below(3) == 0 ? 1 : 1 + below(8);
            for (int k = 0; k < word; ++k) {
                const char32_t c = block + char32_t(below(256));
                // Not the surrogates, nor characters the text cannot hold.
                if ((c >= 0xD800 && c < 0xE000) || c == 0xFFFE || c == 0xFFFF || c == u'\r' || c == u'\n' || c == 0x2028
                    || c == 0x2029 || c < 0x20)
                    continue;
                text += QString::fromUcs4(&c, 1);
            }
            if (below(2) == 0)
                text += QLatin1Char(' ');
        }
        const QFont font = Font(families[below(4)], below(2) == 0, 12 + below(30));
        SCOPED_TRACE(testing::Message() << "line " << i << ", " << font.family().toStdString() << " "
                                        << font.pixelSize() << (font.underline() ? " underlined" : "") << ": "
                                        << text.left(24).toStdString());
        EXPECT_TRUE(CountHolds(text, font));
    }
}

// The labels a project may hold, counted finely enough that they open: at
// most about twice what their layouts take in it (the mixed scripts, whose
// underlined line may be kept whole, reach 2.25), emoji with variation
// selectors and joined sequences too, as a label shows them, not underlined
// (underlined, one font's line counted as kept whole, they reach 2.3 to 2.6
// as the heap goes), and Arabic words in generic families and one not
// installed, which with a desktop's fonts resolve to a font without Arabic.
TEST(LabelMemoryNeed, LabelsAProjectMayHoldAreCountedWithinTwiceWhatTheyTake)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer pads every block: the figures measure it, not the layout";
#endif
    const RepeatedUnit cases[] = {
        { "DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD " },
        { "DejaVu Serif", u"Harbour \u05E9\u05DC\u05D5\u05DD " },
        { "DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD\u00AD\u05E2\u05D5\u05DC\u05DD " },
        { "DejaVu Sans", u"\u6F22\u5B57 \u0645\u0631\u062D\u0628\u0627 \U0001F600 \u0915\u094D\u0937 " },
        { "DejaVu Math TeX Gyre", u"\u0310\u0301\u0302\u0303" },
        { "DejaVu Sans", u"\u2980\u2900" },
    };
    // Emoji, and Arabic words in families Qt resolves by the fonts installed:
    // with a desktop's fonts the generic ones and one not installed resolve
    // to Noto Sans, which has no Arabic, and Qt takes another font first for
    // Arabic text, its spaces too.
    const RepeatedUnit notUnderlined[] = {
        { "DejaVu Sans", u"\u2764\uFE0F\u263A\uFE0E\u2764\uFE0E\u263A\uFE0F" },
        { "DejaVu Sans", u"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F3F3\uFE0F\u200D\U0001F308" },
        { "sans-serif", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 " },
        { "serif", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 " },
        { "monospace", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 " },
        { "Fam7", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 " },
    };
    const auto check = [](const RepeatedUnit& c, bool underline) {
        SCOPED_TRACE(QString::fromUtf16(c.unit).toStdString() + " " + c.family);
        double ratio = 0.0;
        EXPECT_TRUE(CountHolds(c.Line(), Font(c.family, underline), &ratio));
        EXPECT_LE(ratio, 2.3);
    };
    for (const auto& c : cases)
        check(c, true);
    for (const auto& c : notUnderlined)
        check(c, false);
}

// Lines of many blocks (scripts, characters of no script among them, marks,
// emoji with selectors, skin tones and joiners, ideographs), in families
// installed and not, in several styles and sizes: counted together in one
// order, in the other, and each by itself with every character shaped by
// itself in the label's own font (in the context the count shapes it in:
// after a letter of its item's script, between spaces, or alone), they are
// counted alike. The count shapes many characters in one layout and shares
// the shapes of the fonts Qt resolves alike; neither changes a count.
TEST(LabelMemoryNeed, ShapingTogetherAndSharingFontsCountAsShapingEachAlone)
{
    static const char32_t blocks[] = { 0x0020, 0x00A0, 0x0300, 0x0370, 0x0400, 0x0590, 0x0600, 0x0900, 0x0980, 0x0B80,
        0x0E00, 0x1780, 0x1D00, 0x1E00, 0x2000, 0x2100, 0x2190, 0x2300, 0x2600, 0x2700, 0x2900, 0x2980, 0x2A00, 0x3000,
        0x3040, 0x30A0, 0x4E00, 0xA500, 0xAC00, 0xFE00, 0xFF00, 0x1D400, 0x1F300, 0x1F600 };
    static const char* const families[]
        = { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Math TeX Gyre", "Fam3", "Fam41" };
    std::mt19937 random(4343);
    const auto below = [&random](int n) { return int(random() % uint32_t(n)); };
    std::vector<LabelMemoryNeed::Text> texts;
    for (int i = 0; i < 16; ++i) {
        const int length = 2'500 + below(6'000);
        char32_t from[4];
        for (char32_t& block : from)
            block = blocks[below(int(std::size(blocks)))];
        QString text;
        while (text.size() < length) {
            const char32_t block = from[below(4)];
            const int word = 1 + below(6);
            for (int k = 0; k < word; ++k) {
                char32_t c = block + char32_t(below(128));
                if ((c >= 0xD800 && c < 0xE000) || c < 0x20 || c == 0x2028 || c == 0x2029)
                    continue;
                text += QString::fromUcs4(&c, 1);
                if (below(8) == 0) {
                    const char32_t after[] = { 0xFE0F, 0xFE0E, 0x200D, 0x200C, 0x0301 };
                    c = after[below(5)];
                    text += QString::fromUcs4(&c, 1);
                }
            }
            if (below(2) == 0)
                text += QLatin1Char(' ');
        }
        QFont font = Font(families[below(int(std::size(families)))], below(3) == 0, 10 + below(30));
        font.setBold(below(3) == 0);
        font.setItalic(below(4) == 0);
        texts.push_back({ text, font });
    }
    // And a line of 20,000 characters each from a block drawn at random, in
    // DejaVu Sans, with characters HarfBuzz takes for marks where they start
    // a text (emoji skin tones, halfwidth sound marks) among them.
    {
        static const char32_t starts[] = { 0x0100, 0x0370, 0x0590, 0x0900, 0x0E00, 0x1D00, 0x2000, 0x20D0, 0x2300,
            0x27C0, 0x2900, 0x2A00, 0x3000, 0x4E00, 0xA700, 0xFF00, 0x1D400, 0x1F300, 0x1F600 };
        QString text;
        while (text.size() < 20'000) {
            const char32_t c = starts[below(int(std::size(starts)))] + char32_t(below(256));
            if (c >= 0x20 && c != 0x2028 && c != 0x2029)
                text += QString::fromUcs4(&c, 1);
        }
        texts.push_back({ text, Font("DejaVu Sans", false) });
    }
    const auto equal = [&texts](const std::vector<LabelMemoryNeed>& a, const std::vector<LabelMemoryNeed>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].kept != b[i].kept || a[i].making != b[i].making)
                return ::testing::AssertionFailure()
                    << "text " << i << " (" << texts[i].font.toString().toStdString() << "): " << a[i].kept << " kept, "
                    << a[i].making << " making against " << b[i].kept << ", " << b[i].making;
        return ::testing::AssertionSuccess();
    };

    // Qt 6.4 passes over a fallback family whose fonts it has not loaded
    // yet where the style fontconfig matches for it lacks the character,
    // though the style Qt loads has it: a character may come from another
    // font once that one is loaded for another character. The fonts are
    // loaded first, so that every way counts with the same.
    const auto countEachAlone = [&texts] {
        std::vector<LabelMemoryNeed> needs;
        for (const LabelMemoryNeed::Text& text : texts) {
            LabelMemoryNeed::ShapeEachAlone(true);
            needs.push_back(LabelMemoryNeed::Of(text.text, [&text] { return text.font; }));
        }
        LabelMemoryNeed::ShapeEachAlone(false);
        return needs;
    };
    countEachAlone();
    LabelMemoryNeed::OfEach(texts);

    LabelMemoryNeed::ShapeEachAlone(false);
    const std::vector<LabelMemoryNeed> together = LabelMemoryNeed::OfEach(texts);
    LabelMemoryNeed::ShapeEachAlone(false);
    std::vector<LabelMemoryNeed::Text> reversed(texts.rbegin(), texts.rend());
    std::vector<LabelMemoryNeed> inTheOtherOrder = LabelMemoryNeed::OfEach(reversed);
    std::reverse(inTheOtherOrder.begin(), inTheOtherOrder.end());
    const std::vector<LabelMemoryNeed> alone = countEachAlone();
    EXPECT_TRUE(equal(together, alone));
    EXPECT_TRUE(equal(inTheOtherOrder, alone));
}

} // namespace
} // namespace vy::test
