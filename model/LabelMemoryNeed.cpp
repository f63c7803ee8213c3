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

// What layouts take, for each character and each glyph run (RunsBound). A
// long line keeps its glyph runs: a glyph's index and place, and for every
// run Qt's run object, its lists and its place in the line; an underlined one
// keeps each run's underline. An underlined long line drawn whole keeps Qt's
// whole layout instead. Shaping a line takes Qt's item and glyph arrays and
// its list of runs besides; an underlined one lists its runs in drawing order
// too, and where never-drawn characters or glyphs of fallback fonts make
// pieces of their own, it reads a drawing of the line. Short lines keep Qt's
// layouts of at most LabelLayout::kKeptLines lines or LabelLayout::kKeptChars
// characters.
constexpr int64_t kLongLineBytes = 1024;
constexpr int64_t kGlyphBytes = 32;
constexpr int64_t kRunBytes = 384;
constexpr int64_t kUnderlineBytes = 32;
constexpr int64_t kWholeGlyphBytes = 48;
constexpr int64_t kWholeRunBytes = 128;
constexpr int64_t kShapingGlyphBytes = 48;
constexpr int64_t kShapingRunBytes = 128;
constexpr int64_t kOrderingRunBytes = 32;
constexpr int64_t kRecordingRunBytes = 128;
constexpr int64_t kDrawingGlyphBytes = 48;
constexpr int64_t kDrawingRunBytes = 96;
constexpr int64_t kShortLineBytes = 2048;
constexpr int64_t kShortCharBytes = 112;
// The lines measured alike, and one short line shaped, while a layout is made.
constexpr int64_t kMeasuringBytes = 4 * 1024 * 1024;
// Qt shapes a line in items of at most this many characters.
constexpr int kShapedItemLength = 4096;

// What bounding a line's glyph runs needs to know of a character: its script,
// its direction class and a few flags, worked out once for each character of
// the Basic Multilingual Plane.
class CharacterKinds
{
public:
    enum : uint16_t {
        kScript = 0xFF,
        kKnown = 0x100,
        kInFont = 0x200,
        kDirection = 0x1C00, // one of the classes below
        kMark = 0x2000, // combining: takes the script of what it combines with
        kOwnItem = 0x4000, // tab, object
        kFormat = 0x8000, // control and format characters
    };
    // Direction classes, as the bidirectional algorithm sorts them for levels.
    enum : uint16_t {
        kNeutral = 0x000, // spaces, punctuation, format characters
        kLeft = 0x400,
        kRight = 0x800, // right-to-left letters
        kEuropeanNumber = 0xC00,
        kArabicNumber = 0x1000,
        kControl = 0x1400, // embeddings and overrides, and their end
        kIsolate = 0x1C00, // isolates and their end
        kFollowing = 0x1800, // non-spacing marks: the class of what they follow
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
        case QChar::DirL:
            kind |= kLeft;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            kind |= kRight;
            break;
        case QChar::DirEN:
            kind |= kEuropeanNumber;
            break;
        case QChar::DirAN:
            kind |= kArabicNumber;
            break;
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
            kind |= kControl;
            break;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            kind |= kIsolate;
            break;
        case QChar::DirNSM:
            kind |= kFollowing;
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
        case QChar::Other_Control:
        case QChar::Other_Format:
            kind |= kFormat;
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

// Where the direction of the text may change level, following the
// bidirectional algorithm: letters take a level from their direction and the
// paragraph's, numbers one above (European digits after left-to-right letters
// are read as those), and the characters between two of them (spaces,
// punctuation, format characters) the level of both sides where they agree,
// else the paragraph's. After an embedding, override or isolate, which sets
// the level of what follows it, a level may start wherever the class changes
// and at the start of the characters between.
class LevelChanges
{
public:
    explicit LevelChanges(bool rightToLeft)
        : mRightToLeft(rightToLeft)
        , mStrong(rightToLeft ? CharacterKinds::kRight : CharacterKinds::kLeft)
    { }

    // Whether a level may start at a character of that direction class (the
    // first one of a line starts one anyway); flagged: a run starts there
    // for another reason.
    bool At(uint16_t direction, bool flagged)
    {
        if (direction == CharacterKinds::kFollowing)
            direction = mLast;
        mLast = direction;
        if (direction == CharacterKinds::kControl || direction == CharacterKinds::kIsolate) {
            // An isolate lies at a level of its own, between those around it.
            // Each sets a level: one may start after each of them.
            const bool isolate = direction == CharacterKinds::kIsolate;
            if (mAfterControl)
                ++mBetweenStarts;
            mControlled = true;
            mAfterControl = true;
            mBetween = false;
            mSide = kNone;
            return isolate;
        }
        const bool afterControl = mAfterControl;
        mAfterControl = false;
        if (direction == CharacterKinds::kNeutral) {
            if (!mBetween) {
                mBetween = true;
                mBetweenFlagged = flagged || afterControl;
            }
            return afterControl;
        }
        if (direction == CharacterKinds::kLeft || direction == CharacterKinds::kRight)
            mStrong = direction;
        else if (direction == CharacterKinds::kEuropeanNumber && mStrong == CharacterKinds::kLeft)
            direction = CharacterKinds::kLeft;
        bool change = afterControl;
        if (mControlled) {
            // Levels the embeddings set: any change, on either side of the
            // characters between.
            if (mBetween && mSide != direction && !mBetweenFlagged)
                ++mBetweenStarts;
            change = change || mSide != direction;
        } else {
            const int level = Level(direction);
            int before = mSide == kNone ? Level(Paragraph()) : Level(mSide);
            if (mBetween) {
                const int between
                    = mSide != kNone && Side(mSide) == Side(direction) ? Level(Side(direction)) : Level(Paragraph());
                if (between != before && mSide != kNone && !mBetweenFlagged)
                    ++mBetweenStarts;
                before = between;
            }
            change = change || level != before;
        }
        mBetween = false;
        mSide = direction;
        return change;
    }
    // The levels that start where At did not say: at the start of the
    // characters between, and of those that end the line.
    int64_t BetweenStarts() const
    {
        const bool last
            = mBetween && !mBetweenFlagged && mSide != kNone && (mControlled || Level(mSide) != Level(Paragraph()));
        return mBetweenStarts + (last ? 1 : 0);
    }

private:
    static constexpr uint16_t kNone = CharacterKinds::kNeutral;
    uint16_t Paragraph() const { return mRightToLeft ? CharacterKinds::kRight : CharacterKinds::kLeft; }
    // Numbers count as right to left beside the characters between.
    static uint16_t Side(uint16_t d) { return d == CharacterKinds::kLeft ? d : uint16_t(CharacterKinds::kRight); }
    int Level(uint16_t d) const
    {
        if (d == CharacterKinds::kLeft)
            return mRightToLeft ? 2 : 0;
        if (d == CharacterKinds::kRight)
            return 1;
        return 2;
    }

    const bool mRightToLeft;
    uint16_t mStrong; // the last letter's direction, at first the paragraph's
    uint16_t mLast = CharacterKinds::kNeutral; // the last character's class
    uint16_t mSide = kNone; // the last letter's or number's class, if any
    bool mBetween = false; // after characters between
    bool mBetweenFlagged = false; // a run starts at their start anyway
    bool mControlled = false;
    bool mAfterControl = false;
    int64_t mBetweenStarts = 0;
};

// The most glyph runs shaping the line can give. Qt shapes a line in items of
// one level, one script and at most kShapedItemLength characters (a tab or an
// object is an item of its own), and a run ends also where the font changes
// (a character the font lacks comes from a fallback font, and the characters
// after it from another where the fallback lacks them). Each run starts at
// one of the characters counted here. lacking tells whether any character is
// missing from the font, fontsWithin whether the font may change within an
// item.
int64_t RunsBound(const QChar* data, int length, CharacterKinds& kinds, bool* lacking, bool* fontsWithin)
{
    *lacking = false;
    *fontsWithin = false;
    int64_t starts = 0;
    LevelChanges levels(QStringView(data, length).isRightToLeft());
    int lineScript = QChar::Script_Unknown;
    bool first = true;
    bool ownBefore = false;
    bool inFontBefore = true;
    uint32_t fallbackBefore = 0;
    for (int i = 0; i < length; ++i) {
        char32_t c = data[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && data[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), data[++i].unicode());
        const uint16_t kind = kinds.Of(c);
        // A tab or an object is an item of its own, which gives no run.
        const bool own = kind & CharacterKinds::kOwnItem;
        bool start = ownBefore && !own;
        ownBefore = own;
        // Marks and common characters (spaces, digits, punctuation) take the
        // script of what they follow.
        const int script = kind & CharacterKinds::kScript;
        if (script > QChar::Script_Common && !(kind & CharacterKinds::kMark)) {
            // (the characters before the first of a script may be an item apart)
            if (script != lineScript)
                start = true;
            lineScript = script;
        }
        // Fallback fonts are chosen by script; for other characters one font
        // has a block of them or none, and control and format characters
        // take one each.
        const bool inFont = kind & CharacterKinds::kInFont;
        const uint32_t fallback = inFont       ? 0
            : script > QChar::Script_Common    ? uint32_t(script)
            : (kind & CharacterKinds::kFormat) ? 0x200000 + c
                                               : 0x100 + (c >> 8);
        const bool itemStart = start;
        const bool fontChange = !first && (inFont != inFontBefore || fallback != fallbackBefore);
        start = start || fontChange;
        inFontBefore = inFont;
        fallbackBefore = fallback;
        if (!inFont)
            *lacking = true;
        const bool levelStart = levels.At(kind & CharacterKinds::kDirection, start) && !first;
        start = start || levelStart;
        if (fontChange && !itemStart && !levelStart)
            *fontsWithin = true;
        starts += start && !first ? 1 : 0;
        first = false;
    }
    return std::min<int64_t>(length, 1 + length / kShapedItemLength + starts + levels.BetweenStarts());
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
            bool fontsWithin = false;
            const QChar* line = text.constData() + offset;
            const int64_t runs = RunsBound(line, length, *kinds, &lacking, &fontsWithin);
            int64_t kept = kGlyphBytes * length + kRunBytes * runs;
            int64_t making = kShapingGlyphBytes * length + kShapingRunBytes * runs;
            if (shown->underline()) {
                // Drawn from its runs or, where they cannot be told apart,
                // whole, whichever takes more.
                kept = std::max(kept + kUnderlineBytes * runs, kWholeGlyphBytes * length + kWholeRunBytes * runs);
                making += kOrderingRunBytes * runs;
                // Where the pieces of a shaped item are of several fonts or of
                // never-drawn characters, a drawing of the line is read:
                // drawText's, which shapes the line again, where soft
                // hyphens end it or never-drawn characters of fallback fonts
                // may make pieces of their own; else the layout's, and
                // drawText's too where glyphs of fallback fonts leave out
                // such pieces.
                bool neverDrawn = false;
                bool neverDrawnLacking = false;
                for (const QChar* c = line; c != line + length; ++c)
                    if (PieceRecorder::NeverDrawn(*c)) {
                        neverDrawn = true;
                        neverDrawnLacking = neverDrawnLacking || !(kinds->Of(c->unicode()) & CharacterKinds::kInFont);
                    }
                const bool endsInSoftHyphen = line[length - 1] == QChar::SoftHyphen;
                if ((fontsWithin || neverDrawn) && !endsInSoftHyphen && !neverDrawnLacking)
                    making += kRecordingRunBytes * runs;
                if (endsInSoftHyphen || (lacking && neverDrawn))
                    making += kDrawingGlyphBytes * length + kDrawingRunBytes * runs;
                // Where the font has the soft hyphens that end it, the runs
                // of the characters before them are listed again.
                if (endsInSoftHyphen && (kinds->Of(QChar::SoftHyphen) & CharacterKinds::kInFont))
                    making += kRunBytes * runs;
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
