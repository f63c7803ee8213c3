#include "model/LabelMemoryNeed.h"

#include "model/LabelLayout.h"
#include "model/PieceRecorder.h"

#include <QChar>
#include <QRawFont>
#include <algorithm>
#include <optional>
#include <vector>

namespace vy {

namespace {

// What layouts take. A long line keeps its glyph runs: a glyph's index and
// place, and for every run Qt's run object and its lists. An underlined long
// line drawn whole keeps Qt's whole layout. Shaping a line takes Qt's item and
// glyph arrays besides. Short lines keep Qt's layouts of at most
// LabelLayout::kKeptLines lines or LabelLayout::kKeptChars characters.
constexpr int64_t kLongLineBytes = 1024;
constexpr int64_t kGlyphBytes = 32;
constexpr int64_t kRunBytes = 448;
constexpr int64_t kUnderlinedGlyphBytes = 48;
constexpr int64_t kUnderlinedRunBytes = 128;
constexpr int64_t kShapingGlyphBytes = 64;
constexpr int64_t kShapingRunBytes = 400;
constexpr int64_t kShortLineBytes = 2048;
constexpr int64_t kShortCharBytes = 112;
// An underlined long line drawn from its glyph runs keeps each run's
// underline; one with glyphs of fallback fonts reads where Qt draws its
// pieces into a list of them while it is made.
constexpr int64_t kUnderlineBytes = 48;
constexpr int64_t kRecordedPieceBytes = 64;
// Listing a line's pieces and underlines beside its whole layout, for each
// glyph run.
constexpr int64_t kUnderliningRunBytes = 384;
// The lines measured alike, and one short line shaped, while a layout is made.
constexpr int64_t kMeasuringBytes = 4 * 1024 * 1024;
// Qt shapes a line in items of at most this many characters.
constexpr int kShapedItemLength = 4096;

// What bounding a line's glyph runs needs to know of a character: its script
// and a few flags, worked out once for each character of the Basic
// Multilingual Plane.
class CharacterKinds
{
public:
    enum : uint16_t {
        kScript = 0xFF,
        kKnown = 0x100,
        kInFont = 0x200,
        kRightToLeft = 0x400, // right-to-left letters and Arabic digits
        kDirectionControl = 0x800,
        kDigit = 0x1000,
        kMark = 0x2000, // combining: takes the script of what it combines with
        kOwnItem = 0x4000, // tab, object
    };
    static_assert(QChar::ScriptCount <= kScript + 1);

    explicit CharacterKinds(const QRawFont& font)
        : mFont(font)
        , mKinds(0x10000, 0)
    { }
    uint16_t Of(char32_t c)
    {
        if (c >= mKinds.size())
            return Work(c);
        uint16_t& kind = mKinds[c];
        if (!kind)
            kind = Work(c);
        return kind;
    }

private:
    uint16_t Work(char32_t c) const
    {
        uint16_t kind = kKnown | uint16_t(QChar::script(c));
        if (mFont.supportsCharacter(c))
            kind |= kInFont;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            kind |= kRightToLeft;
            break;
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            kind |= kDirectionControl;
            break;
        case QChar::DirEN:
            kind |= kDigit;
            break;
        default:
            break;
        }
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            kind |= kMark;
            break;
        default:
            break;
        }
        if (c == u'\t' || c == 0xFFFC)
            kind |= kOwnItem;
        return kind;
    }

    QRawFont mFont;
    std::vector<uint16_t> mKinds;
};

// The most glyph runs shaping the line can give. Qt shapes it in items of one
// script and one direction, and a run ends also where the font changes.
// Characters of another script than the line's first, right-to-left ones (and
// digits among them), direction controls, tabs and characters the font lacks
// (drawn from a fallback font) may each cut a run in two and take one of their
// own; so may the characters that follow one of another script, which join
// its item. Other characters stay in the run they are in. lacking tells
// whether any character is missing from the font.
int64_t RunsBound(const QChar* data, int length, CharacterKinds& kinds, bool* lacking)
{
    *lacking = false;
    int64_t alone = 0;
    int64_t digits = 0;
    bool rightToLeft = false;
    int lineScript = QChar::Script_Unknown;
    bool otherScript = false;
    for (int i = 0; i < length; ++i) {
        char32_t c = data[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && data[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), data[++i].unicode());
        const uint16_t kind = kinds.Of(c);
        bool own = false;
        if (kind & CharacterKinds::kRightToLeft) {
            rightToLeft = true;
            own = true;
        } else if (kind & CharacterKinds::kDirectionControl) {
            ++alone; // it changes the direction of what follows it, too
            own = true;
        } else if (kind & CharacterKinds::kDigit) {
            ++digits;
        }
        const int script = kind & CharacterKinds::kScript;
        if (script > QChar::Script_Common && !(kind & CharacterKinds::kMark)) {
            if (lineScript == QChar::Script_Unknown)
                lineScript = script;
            otherScript = script != lineScript;
        }
        if (!(kind & CharacterKinds::kInFont))
            *lacking = true;
        if (otherScript || (kind & CharacterKinds::kOwnItem) || !(kind & CharacterKinds::kInFont))
            own = true;
        alone += own ? 1 : 0;
    }
    if (rightToLeft)
        alone += digits;
    return std::min<int64_t>(length, 3 + length / kShapedItemLength + 2 * alone);
}

} // namespace

LabelMemoryNeed LabelMemoryNeed::Of(const QString& text, const std::function<QFont()>& font)
{
    LabelMemoryNeed need;
    if (text.isEmpty())
        return need;
    std::optional<QFont> shown;
    std::optional<CharacterKinds> kinds;
    int64_t lines = 0;
    int64_t shortLines = 0;
    int64_t shortChars = 0;
    for (int offset = 0; offset >= 0;) {
        int next = -1;
        const int length = LabelLayout::LineEnd(text, offset, &next) - offset;
        ++lines;
        if (length > LabelLayout::kLongLine) {
            if (!shown) {
                shown = font();
                kinds.emplace(QRawFont::fromFont(*shown));
            }
            bool lacking = false;
            const int64_t runs = RunsBound(text.constData() + offset, length, *kinds, &lacking);
            const bool underlined = shown->underline();
            const int64_t chunked = kGlyphBytes * length + kRunBytes * runs;
            int64_t kept = chunked;
            int64_t making = kShapingGlyphBytes * length + kShapingRunBytes * runs;
            if (underlined) {
                // Drawn whole, an underlined line keeps Qt's whole layout;
                // drawn from its runs, it keeps them with their underlines,
                // listed while it is made beside its whole layout and a
                // drawing of it.
                kept = std::max(
                    kUnderlinedGlyphBytes * length + kUnderlinedRunBytes * runs, chunked + kUnderlineBytes * runs);
                making += (kUnderliningRunBytes + kRecordedPieceBytes) * runs;
                // Where never-drawn characters or glyphs of fallback fonts
                // make pieces the runs leave out, drawText's own drawing is
                // read too, which shapes the line again.
                if (lacking
                    || std::any_of(
                        text.constData() + offset, text.constData() + offset + length, PieceRecorder::NeverDrawn))
                    making += kShapingGlyphBytes * length + kShapingRunBytes * runs;
            }
            need.kept += kLongLineBytes + kept;
            need.making = std::max(need.making, making);
        } else if (length > 0) {
            ++shortLines;
            shortChars += length;
        }
        offset = next;
    }
    if (shortLines > 0) {
        need.kept += std::min<int64_t>(shortLines, LabelLayout::kKeptLines) * kShortLineBytes
            + std::min(shortChars, LabelLayout::kKeptChars) * kShortCharBytes;
        need.making = std::max(need.making, kMeasuringBytes);
    }
    // The marks that find a line in the text.
    need.kept += (lines / LabelLayout::kMarkLines + text.size() / LabelLayout::kMarkChars + 1)
        * int64_t(2 * sizeof(LabelLayout::Mark));
    return need;
}

} // namespace vy
