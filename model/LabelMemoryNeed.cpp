#include "model/LabelMemoryNeed.h"

#include "model/LabelLayout.h"
#include "model/LabelLine.h"
#include "model/PieceRecorder.h"

#include <QChar>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vy {

namespace {

// What layouts take, for each glyph and each glyph run (RunsBound). A
// long line drawn from its runs keeps each run's glyphs (an index and a
// place) and a few numbers; an underlined one keeps each run's underline. A
// long line drawn whole keeps Qt's whole layout instead. Shaping a line takes
// Qt's item and glyph arrays, and Qt's list of its runs, which goes once the
// runs are kept, besides; an underlined one lists its runs in drawing order
// too, and where never-drawn characters or glyphs of fallback fonts make
// pieces of their own, it reads a drawing of the line. Short lines keep Qt's
// layouts of at most LabelLayout::kKeptLines lines or LabelLayout::kKeptChars
// characters.
constexpr int64_t kLongLineBytes = 1024;
constexpr int64_t kGlyphBytes = 28;
constexpr int64_t kRunBytes = 56;
constexpr int64_t kListedGlyphBytes = 20;
constexpr int64_t kListedRunBytes = 200;
constexpr int64_t kUnderlineBytes = 32;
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
    enum : uint32_t {
        kScript = 0xFF,
        kKnown = 0x100,
        kInFont = 0x200,
        kDirection = 0x1C00, // one of the classes below
        kMark = 0x2000, // combining: takes the script of what it combines with
        kOwnItem = 0x4000, // tab, object
        kFormat = 0x8000, // control and format characters
        // Not in the font, or may shape into more glyphs than it has code
        // units (a mark may gain a dotted circle, a character with a
        // decomposition may be drawn as its parts): its font and glyphs are
        // found by shaping it (CharacterShapes).
        kShaped = 0x10000,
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
    uint32_t Of(char32_t c)
    {
        if (c >= mKinds.size())
            return Work(c);
        uint32_t& kind = mKinds[c];
        if (!kind)
            kind = Work(c);
        return kind;
    }

private:
    uint32_t Work(char32_t c) const
    {
        uint32_t kind = kKnown | uint32_t(QChar::script(c));
        if (mFont.supportsCharacter(c))
            kind |= kInFont;
        else
            kind |= kShaped;
        if (QChar::decompositionTag(c) != QChar::NoDecomposition)
            kind |= kShaped;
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
            kind |= kMark | kShaped;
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
    std::vector<uint32_t> mKinds;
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

// The script whose fallback fonts Qt takes for an item of that script: Latin
// text takes those of text of no script.
int FontScript(int script)
{
    return script <= QChar::Script_Latin ? QChar::Script_Common : script;
}

// The script of the item a character shaped alone lies in.
int AloneScript(char32_t c)
{
    return FontScript(std::max<int>(QChar::script(c), QChar::Script_Common));
}

bool IsVariationSelector(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// The character at i, which moves past a surrogate pair.
char32_t CharacterAt(const QChar* data, int length, int& i)
{
    char32_t c = data[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < length && data[i + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(char16_t(c), data[++i].unicode());
    return c;
}

std::atomic<uint64_t> gFontsGeneration { 0 };

// The font Qt takes for a character of a line and the most glyphs it shapes
// into, found by shaping it. Qt takes the label's font where it has the
// character, else the first of the fallback fonts of the item's script that
// has it: neighbours of one script and block may come from different fonts.
// A character is shaped once for a font and a script and kept while the
// fonts installed stay as they are.
class CharacterShapes
{
public:
    static constexpr uint16_t kOwnFont = 0; // the label's font
    static constexpr uint16_t kUnknownFont = 0xFFFF; // a run of its own
    struct Shape
    {
        uint16_t font = kUnknownFont;
        int glyphs = 1;
    };

    static std::shared_ptr<CharacterShapes> For(const QFont& font)
    {
        // Decorations change no glyph.
        QFont plain = font;
        plain.setUnderline(false);
        plain.setOverline(false);
        plain.setStrikeOut(false);
        static std::mutex mutex;
        static std::list<std::shared_ptr<CharacterShapes>> kept; // the latest first
        static uint64_t keptGeneration = 0;
        static bool watching = false;
        const std::lock_guard lock(mutex);
        if (!watching && qGuiApp) {
            watching = true;
            // Fonts added to or removed from the application change what Qt takes.
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++gFontsGeneration; });
        }
        if (keptGeneration != gFontsGeneration) {
            kept.clear();
            keptGeneration = gFontsGeneration;
        }
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if ((*it)->mFont == plain) {
                kept.splice(kept.begin(), kept, it);
                return kept.front();
            }
        kept.push_front(std::shared_ptr<CharacterShapes>(new CharacterShapes(plain)));
        constexpr size_t kKeptFonts = 8;
        if (kept.size() > kKeptFonts)
            kept.pop_back();
        return kept.front();
    }

    // c in an item of that script (a FontScript) whose first character
    // (of a script) is start.
    Shape Of(char32_t c, int script, char32_t start)
    {
        const uint64_t key = uint64_t(script) << 32 | c;
        {
            const std::lock_guard lock(mMutex);
            if (const auto found = mShapes.find(key); found != mShapes.end())
                return found->second;
        }
        const Shape shape = Work(c, script, start);
        const std::lock_guard lock(mMutex);
        mShapes.emplace(key, shape);
        return shape;
    }

private:
    explicit CharacterShapes(const QFont& font)
        : mFont(font)
        , mOwn(QRawFont::fromFont(font))
    { }

    Shape Work(char32_t c, int script, char32_t start)
    {
        const QString alone = QString::fromUcs4(&c, 1);
        Shape shape = Shaped(alone, 0, int(alone.size()));
        const bool own = mOwn.supportsCharacter(c);
        if (own)
            shape.font = kOwnFont;
        if (own || script == AloneScript(c))
            return shape;
        // A character of no script, or a mark, in an item of another script:
        // it comes from that script's fallback fonts.
        const QString after = QString::fromUcs4(&start, 1) + alone;
        const Shape there = Shaped(after, int(after.size() - alone.size()), int(alone.size()));
        return { there.font, std::max(shape.glyphs, there.glyphs) };
    }

    Shape Shaped(const QString& text, int from, int length)
    {
        QTextLayout layout(text, mFont);
        const QTextLine line = LabelLine::ShapeOneLine(layout);
        if (!line.isValid())
            return {};
        int glyphs = 0;
        std::optional<QRawFont> font;
        bool fonts = false;
        for (const QGlyphRun& run : line.glyphRuns(from, length)) {
            glyphs += int(run.glyphIndexes().size());
            if (!font)
                font = run.rawFont();
            else if (!(run.rawFont() == *font))
                fonts = true;
        }
        // A character that draws nothing still takes a glyph's place; its
        // font is not known.
        return { font && !fonts ? FontId(*font) : kUnknownFont, std::max(glyphs, 1) };
    }

    uint16_t FontId(const QRawFont& raw)
    {
        const std::lock_guard lock(mMutex);
        if (raw == mOwn)
            return kOwnFont;
        for (size_t i = 0; i < mFallbacks.size(); ++i)
            if (mFallbacks[i] == raw)
                return uint16_t(i + 1);
        if (mFallbacks.size() + 1 >= kUnknownFont)
            return kUnknownFont;
        mFallbacks.push_back(raw);
        return uint16_t(mFallbacks.size());
    }

    const QFont mFont;
    const QRawFont mOwn;
    std::mutex mMutex;
    std::vector<QRawFont> mFallbacks; // font i + 1
    std::unordered_map<uint64_t, Shape> mShapes;
};

// CharacterShapes for one count, looked up without a lock.
class LineShapes
{
public:
    explicit LineShapes(std::shared_ptr<CharacterShapes> shapes)
        : mShapes(std::move(shapes))
    { }
    CharacterShapes::Shape Of(char32_t c, int script, char32_t start)
    {
        uint64_t& kept = c < 0x10000 ? Plane(c) : mOther[uint64_t(script) << 32 | c];
        // script (never 0) in bits 48 to 63, the font in 32 to 47, the glyphs below.
        if (kept >> 48 == uint64_t(script))
            return { uint16_t(kept >> 32), int(uint32_t(kept)) };
        const CharacterShapes::Shape shape = mShapes->Of(c, script, start);
        kept = uint64_t(script) << 48 | uint64_t(shape.font) << 32 | uint32_t(shape.glyphs);
        return shape;
    }

private:
    uint64_t& Plane(char32_t c)
    {
        if (mPlane.empty())
            mPlane.resize(0x10000, 0);
        return mPlane[c];
    }
    std::shared_ptr<CharacterShapes> mShapes;
    std::vector<uint64_t> mPlane;
    std::unordered_map<uint64_t, uint64_t> mOther;
};

// The most glyph runs shaping the line can give. Qt shapes a line in items of
// one level, one script and at most kShapedItemLength characters (a tab or an
// object is an item of its own), and a run ends also where the font changes:
// each character's font is the one Qt takes for it (LineShapes). Each run
// starts at one of the characters counted here. lacking tells whether any
// character is missing from the font, fontsWithin whether the font changes
// within an item, moreGlyphs how many more glyphs than code units the line
// may shape into.
int64_t RunsBound(const QChar* data, int length, CharacterKinds& kinds, LineShapes& shapes, bool* lacking,
    bool* fontsWithin, int64_t* moreGlyphs)
{
    *lacking = false;
    *fontsWithin = false;
    *moreGlyphs = 0;
    int64_t starts = 0;
    LevelChanges levels(QStringView(data, length).isRightToLeft());
    // The script of the item Qt puts a character in, as it itemizes: the
    // characters before the first of a script take that one's; marks, and
    // characters of no script, that of the characters before them.
    int itemScript = QChar::Script_Common;
    char32_t itemStart = 0;
    for (int i = 0; i < length; ++i) {
        const char32_t c = CharacterAt(data, length, i);
        if (const int script = kinds.Of(c) & CharacterKinds::kScript; script > QChar::Script_Common) {
            itemScript = script;
            itemStart = c;
            break;
        }
    }
    int lineScript = QChar::Script_Unknown;
    bool first = true;
    bool ownBefore = false;
    uint16_t fontBefore = CharacterShapes::kOwnFont;
    for (int i = 0; i < length; ++i) {
        const int at = i;
        const char32_t c = CharacterAt(data, length, i);
        const uint32_t kind = kinds.Of(c);
        // A tab or an object is an item of its own, which gives no run.
        const bool own = kind & CharacterKinds::kOwnItem;
        bool start = ownBefore && !own;
        ownBefore = own;
        // Marks and common characters (spaces, digits, punctuation) take the
        // script of what they follow.
        const int script = kind & CharacterKinds::kScript;
        const bool mark = kind & CharacterKinds::kMark;
        if (script > QChar::Script_Common && !mark) {
            // (the characters before the first of a script may be an item apart)
            if (script != lineScript)
                start = true;
            lineScript = script;
            if (script != itemScript) {
                itemScript = script;
                itemStart = c;
            }
        }
        uint16_t font = CharacterShapes::kOwnFont;
        if (kind & CharacterKinds::kShaped) {
            const CharacterShapes::Shape shape = shapes.Of(c, FontScript(itemScript), itemStart);
            font = shape.font;
            *moreGlyphs += std::max(0, shape.glyphs - (i - at + 1));
        }
        // Qt gives a joiner the fallback font of the character before it, and
        // a variation selector's font may pass to the character it follows.
        int next = i + 1;
        if (c == 0x200C || c == 0x200D || IsVariationSelector(c)
            || (next < length && IsVariationSelector(CharacterAt(data, length, next))))
            font = CharacterShapes::kUnknownFont;
        const bool itemStartHere = start;
        const bool fontChange = !first
            && (font != fontBefore || font == CharacterShapes::kUnknownFont
                || fontBefore == CharacterShapes::kUnknownFont);
        start = start || fontChange;
        fontBefore = font;
        if (!(kind & CharacterKinds::kInFont))
            *lacking = true;
        const bool levelStart = levels.At(kind & CharacterKinds::kDirection, start) && !first;
        start = start || levelStart;
        if (fontChange && !itemStartHere && !levelStart)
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
    std::optional<LineShapes> shapes;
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
                shapes.emplace(CharacterShapes::For(*shown));
            }
            bool lacking = false;
            bool fontsWithin = false;
            int64_t moreGlyphs = 0;
            const QChar* line = text.constData() + offset;
            const int64_t runs = RunsBound(line, length, *kinds, *shapes, &lacking, &fontsWithin, &moreGlyphs);
            const int64_t glyphs = length + moreGlyphs;
            const int64_t chunks
                = kGlyphBytes * glyphs + kRunBytes * runs + (shown->underline() ? kUnderlineBytes * runs : 0);
            const int64_t shaping = kShapingGlyphBytes * glyphs + kShapingRunBytes * runs;
            // Qt's list of the runs; the glyphs of its long runs are the
            // ones the line keeps, those of shorter runs are copied.
            const int64_t copied = std::min<int64_t>(glyphs, LabelLine::kKeptRunGlyphs * runs);
            const int64_t listed = kListedGlyphBytes * copied + kListedRunBytes * runs;
            bool neverDrawn = false;
            bool neverDrawnLacking = false;
            for (const QChar* c = line; c != line + length; ++c)
                if (PieceRecorder::NeverDrawn(*c)) {
                    neverDrawn = true;
                    neverDrawnLacking = neverDrawnLacking || !(kinds->Of(c->unicode()) & CharacterKinds::kInFont);
                }
            // Drawn from its runs or, where they cannot be placed where the
            // line's drawing draws them, whole with its shaped layout,
            // whichever takes more: an underlined line, or one whose
            // never-drawn characters share items with several fonts.
            const bool mayBeWhole = shown->underline() || (fontsWithin && neverDrawn);
            const int64_t kept = mayBeWhole ? std::max(chunks, shaping) : chunks;
            // The runs are listed while the shaped layout is read.
            int64_t making = shaping + listed;
            if (shown->underline()) {
                making += kOrderingRunBytes * runs;
                // Where the pieces of a shaped item are of several fonts or of
                // never-drawn characters, a drawing of the line is read:
                // drawText's, which shapes the line again, where soft
                // hyphens end it or never-drawn characters of fallback fonts
                // may make pieces of their own; else the layout's, and
                // drawText's too where glyphs of fallback fonts leave out
                // such pieces.
                const bool endsInSoftHyphen = line[length - 1] == QChar::SoftHyphen;
                if ((fontsWithin || neverDrawn) && !endsInSoftHyphen && !neverDrawnLacking)
                    making += kRecordingRunBytes * runs;
                if (endsInSoftHyphen || (lacking && neverDrawn))
                    making += kDrawingGlyphBytes * glyphs + kDrawingRunBytes * runs;
                // Where the font has the soft hyphens that end it, the runs
                // of the characters before them are listed again.
                if (endsInSoftHyphen && (kinds->Of(QChar::SoftHyphen) & CharacterKinds::kInFont))
                    making += listed;
            } else if (fontsWithin && neverDrawn) {
                // Its runs are placed from a drawing of the layout.
                making += kRecordingRunBytes * runs;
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

uint64_t LabelMemoryNeed::FontsGeneration()
{
    return gFontsGeneration;
}

} // namespace vy
