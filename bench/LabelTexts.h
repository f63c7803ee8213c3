#pragma once

// Label texts and fonts that make a label's memory count work hard: many
// families, many scripts, emoji sequences. Shared by the benchmarks that
// count labels and those that open projects holding them.

#include <QChar>
#include <QFont>
#include <QString>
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
