#pragma once

// Label texts and fonts that make a label's memory count work hard: many
// families, many scripts, emoji sequences. Shared by the benchmarks that
// count labels and those that open projects holding them.

#include <QChar>
#include <QFont>
#include <QString>
#include <iterator>
#include <random>
#include <vector>

namespace vy::bench {

// Label i of a project of many families: one line of 2,001 distinct CJK
// ideographs (labels start at different places in the block, so the
// project holds most of it), in family "Fam0" to "Fam49" (none installed:
// each falls back) at 10 to 39 pixels.
constexpr int kFamilies = 50;
inline QString CjkLine(int label)
{
    constexpr char32_t kFirst = 0x4E00;
    constexpr int kBlock = 0x9FFF - 0x4E00 + 1;
    QString text;
    text.reserve(2001);
    for (int k = 0; k < 2001; ++k)
        text += QChar(char16_t(kFirst + (label * 2001 + k) % kBlock));
    return text;
}
inline QString FamilyOf(int label)
{
    return QStringLiteral("Fam%1").arg(label % kFamilies);
}
inline int PixelSizeOf(int label)
{
    return 10 + label % 30;
}
inline QFont FontOf(int label)
{
    QFont font(FamilyOf(label));
    font.setPixelSize(PixelSizeOf(label));
    return font;
}

// One line alternating a letter of one of 144 scripts with one of 3,461
// characters of no script (punctuation, symbols, digits), of at least
// `units` UTF-16 units: each character of no script lies in items of many
// scripts.
inline QString ManyScriptsLine(int units = 628'000)
{
    std::vector<std::vector<char32_t>> letters(QChar::ScriptCount);
    std::vector<char32_t> common;
    for (char32_t c = 0x20; c < 0x30000; ++c) {
        if ((c >= 0xD800 && c < 0xE000) || (c >= 0xE000 && c < 0xF900) || (c & 0xFFFE) == 0xFFFE
            || (c >= 0xFDD0 && c <= 0xFDEF))
            continue;
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_NotAssigned || category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph || c == 0xFFFC)
            continue;
        const int script = QChar::script(c);
        if (script == QChar::Script_Common) {
            if (common.size() < 3461)
                common.push_back(c);
        } else if (script > QChar::Script_Common && QChar::isLetter(c) && letters[size_t(script)].size() < 64) {
            letters[size_t(script)].push_back(c);
        }
    }
    std::vector<const std::vector<char32_t>*> scripts;
    for (const auto& l : letters)
        if (!l.empty() && scripts.size() < 144)
            scripts.push_back(&l);
    QString text;
    text.reserve(units + 4);
    for (size_t k = 0; text.size() < units; ++k) {
        const std::vector<char32_t>& of = *scripts[k % scripts.size()];
        const char32_t pair[] = { of[(k / scripts.size()) % of.size()], common[k % common.size()] };
        text += QString::fromUcs4(pair, 2);
    }
    return text;
}

// Words of 1 to 8 characters, each word from one of many Unicode blocks
// (scripts, symbols, emoji, ideographs), drawn with a fixed seed, between
// spaces, on one line of `chars` UTF-16 units.
inline QString ManyBlocksLine(int chars)
{
    static const char32_t blocks[] = { 0x0041, 0x00C0, 0x0100, 0x0250, 0x0370, 0x0400, 0x0530, 0x05D0, 0x0620, 0x0900,
        0x0980, 0x0A00, 0x0B80, 0x0C00, 0x0D00, 0x0E01, 0x0E81, 0x0F40, 0x10A0, 0x1100, 0x1200, 0x13A0, 0x1780, 0x1E00,
        0x2000, 0x2100, 0x2190, 0x2200, 0x2300, 0x2500, 0x2600, 0x2700, 0x2980, 0x2900, 0x3040, 0x30A0, 0x3400, 0x4E00,
        0xA000, 0xAC00, 0xF900, 0xFB50, 0x1F300, 0x1F600, 0x20000 };
    std::mt19937 random(40);
    QString text;
    text.reserve(chars + 16);
    while (text.size() < chars) {
        const char32_t block = blocks[random() % std::size(blocks)];
        const int word = 1 + int(random() % 8);
        for (int i = 0; i < word; ++i) {
            const char32_t c = block + char32_t(random() % 128);
            text += QString::fromUcs4(&c, 1);
        }
        text += QLatin1Char(' ');
    }
    text.truncate(chars);
    return text;
}

// Arabic words between spaces, repeated on one line of `chars` UTF-16 units.
inline QString ArabicLine(int chars)
{
    const QString words
        = QString::fromUtf16(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
                             u"\u0645\u064A\u0646\u0627\u0621 \u0627\u0644\u0628\u062D\u0631 ");
    return words.repeated(chars / int(words.size()) + 1).left(chars);
}

// Families a label may name that Qt resolves by the fonts the machine has:
// generic names and one that is not installed. With a desktop's fonts they
// resolve to Noto Sans, which has no Arabic: Qt takes another font first
// for Arabic text.
inline const std::vector<QString>& ResolvedFamilies()
{
    static const std::vector<QString> families { QStringLiteral("sans-serif"), QStringLiteral("serif"),
        QStringLiteral("monospace"), QStringLiteral("Fam7") };
    return families;
}

// The labels of projects whose opening makes the memory count work, each
// label's text, family and pixel size: 1,000 lines of CJK ideographs in 50
// families (CjkLine), the line of many scripts in DejaVu Sans, 1,000 short
// labels in DejaVu Sans 18, three short labels in the default family, 1,000
// and 10,000 lines of CJK ideographs in one family not installed, the line
// of many blocks in DejaVu Sans 18, and a million Arabic characters in
// sans-serif.
enum Project {
    kManyFamilies,
    kManyScripts,
    kShortLabels,
    kFewLabels,
    kCjkOneFamily,
    kCjkOneFamilyTenThousand,
    kManyBlocks,
    kArabic,
    kProjects
};
struct ProjectLabel
{
    QString text;
    QString family;
    int pixelSize;
};
inline std::vector<ProjectLabel> ProjectLabels(int project)
{
    std::vector<ProjectLabel> labels;
    switch (project) {
    case kManyFamilies:
        for (int i = 0; i < 1000; ++i)
            labels.push_back({ CjkLine(i), FamilyOf(i), PixelSizeOf(i) });
        break;
    case kManyScripts:
        labels.push_back({ ManyScriptsLine(), QStringLiteral("DejaVu Sans"), 12 });
        break;
    case kShortLabels:
        for (int i = 0; i < 1000; ++i)
            labels.push_back({ QStringLiteral("Lighthouse Lighthouse "), QStringLiteral("DejaVu Sans"), 18 });
        break;
    case kFewLabels:
        for (const char* text : { "Port Alba", "Lighthouse", "Harbour" })
            labels.push_back({ QString::fromLatin1(text), QStringLiteral("System"), 18 });
        break;
    case kCjkOneFamily:
    case kCjkOneFamilyTenThousand:
        for (int i = 0; i < (project == kCjkOneFamily ? 1000 : 10000); ++i)
            labels.push_back({ CjkLine(i), FamilyOf(0), PixelSizeOf(i) });
        break;
    case kManyBlocks:
        labels.push_back({ ManyBlocksLine(20'000), QStringLiteral("DejaVu Sans"), 18 });
        break;
    case kArabic:
        labels.push_back({ ArabicLine(1'000'000), QStringLiteral("sans-serif"), 18 });
        break;
    default:
        break;
    }
    return labels;
}

// Emoji with variation selectors (text and emoji presentation in turn) and
// joined sequences (a family, a rainbow flag), repeated on one line to
// about `chars` UTF-16 units.
enum Emoji { kVariationSelectors, kJoinedSequences };
inline QString EmojiLine(Emoji kind, int chars)
{
    const QString unit = kind == kVariationSelectors
        ? QString::fromUtf16(u"\u2764\uFE0F\u263A\uFE0E\u2764\uFE0E\u263A\uFE0F")
        : QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F3F3\uFE0F\u200D\U0001F308");
    return unit.repeated(chars / unit.size());
}

} // namespace vy::bench
