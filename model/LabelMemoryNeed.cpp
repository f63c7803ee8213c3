#include "model/LabelMemoryNeed.h"

#include "model/LabelLayout.h"
#include "model/LabelLine.h"
#include "model/PieceRecorder.h"

#include <QChar>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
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
constexpr int64_t kListedRunBytes = 240;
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
// Qt 6.4 shapes a line in items of at most this many characters
// (QTextEngine::itemize cuts longer ones): each cut may start a run.
constexpr int kShapedItemLength = 4096;

// What bounding a line's glyph runs needs to know of a character: its script,
// its direction class and a few flags, worked out once for each character as
// it is first asked for (beyond the Basic Multilingual Plane, in pages of 256
// characters made as they are first needed).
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
        // Extends the character before it into one grapheme, as a mark does
        // (an emoji's skin tone, a halfwidth sound mark): HarfBuzz shapes it
        // with what is before it.
        kExtends = 0x20000,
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
        , mBasic(0x10000)
        , mPages(kPages)
    { }
    ~CharacterKinds()
    {
        for (std::atomic<std::atomic<uint32_t>*>& page : mPages)
            delete[] page.load(std::memory_order_relaxed);
    }
    CharacterKinds(const CharacterKinds&) = delete;
    CharacterKinds& operator=(const CharacterKinds&) = delete;
    // Safe from any thread: a kind is worked out from the font alone, so
    // two threads that work out the same one store the same value.
    uint32_t Of(char32_t c) const
    {
        if (c > kLastCharacter)
            return Work(c);
        std::atomic<uint32_t>& kind = c < mBasic.size() ? mBasic[c] : PageOf(c)[c & 0xFF];
        uint32_t known = kind.load(std::memory_order_relaxed);
        if (!known) {
            known = Work(c);
            kind.store(known, std::memory_order_relaxed);
        }
        return known;
    }

private:
    // Kept for the planes that hold scripts and symbols, at most a
    // megabyte; the others are worked out each time.
    static constexpr char32_t kLastCharacter = 0x3FFFF;
    static constexpr size_t kPages = ((kLastCharacter + 1) >> 8) - 0x100;

    // The kinds of the 256 characters around c, beyond the Basic
    // Multilingual Plane, made on first use.
    std::atomic<uint32_t>* PageOf(char32_t c) const
    {
        std::atomic<std::atomic<uint32_t>*>& slot = mPages[(c >> 8) - 0x100];
        std::atomic<uint32_t>* page = slot.load(std::memory_order_acquire);
        if (page)
            return page;
        auto* fresh = new std::atomic<uint32_t>[256]();
        if (slot.compare_exchange_strong(page, fresh, std::memory_order_acq_rel))
            return fresh;
        delete[] fresh;
        return page;
    }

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
        if (c >= 0x80 && !(kind & kMark)) {
            const char32_t pair[] = { U'a', c };
            const QString text = QString::fromUcs4(pair, 2);
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            graphemes.setPosition(1);
            if (!graphemes.isAtBoundary())
                kind |= kExtends;
        }
        return kind;
    }

    const QRawFont mFont;
    mutable std::vector<std::atomic<uint32_t>> mBasic;
    mutable std::vector<std::atomic<std::atomic<uint32_t>*>> mPages;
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

// The script whose fallback fonts Qt takes for an item of that script: Qt
// 6.4's QFontPrivate::engineForScript takes those of text of no script for
// Latin text (and for the marks that inherit a script).
int FontScript(int script)
{
    return script <= QChar::Script_Latin ? QChar::Script_Common : script;
}

// The script of the item a character shaped alone lies in.
int AloneScript(char32_t c)
{
    return FontScript(std::max<int>(QChar::script(c), QChar::Script_Common));
}

// A letter of that script (a FontScript), the same for every line: what a
// character of no script, or a mark, is shaped after to lie in an item of
// the script (which letter changes no font Qt takes).
char32_t ScriptLetter(int script)
{
    static const std::vector<char32_t> letters = [] {
        std::vector<char32_t> first(QChar::ScriptCount, 0);
        first[QChar::Script_Common] = U'A';
        for (const bool lettersOnly : { true, false })
            for (char32_t c = 0x80; c < 0x40000; ++c) {
                const int of = QChar::script(c);
                const QChar::Category category = QChar::category(c);
                if (of > QChar::Script_Common && !first[size_t(of)] && (!lettersOnly || QChar::isLetter(c))
                    && category != QChar::Other_NotAssigned && category != QChar::Other_Format
                    && (category < QChar::Mark_NonSpacing || category > QChar::Mark_Enclosing))
                    first[size_t(of)] = c;
            }
        return first;
    }();
    return script >= 0 && size_t(script) < letters.size() ? letters[size_t(script)] : 0;
}

bool IsJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

// The variation selectors Qt 6.4's QFontEngineMulti::stringToCMap treats
// apart (those of the supplement are plain characters to it): where the
// label's font lacks one and the fallback font it takes differs from that of
// the character before, that character may be drawn from the selector's font.
bool IsSelectorOfOwnFont(char32_t c)
{
    return c >= 0xFE00 && c <= 0xFE0F;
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
std::atomic<uint64_t> gTextsCounted { 0 };
std::atomic<uint64_t> gFontsResolved { 0 };
std::atomic<bool> gShapeEachAlone { false };

// One count at a time: the shapes kept, and the fonts they are kept for,
// are the count's while it counts.
std::mutex& CountMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A line shaped as one line, left to right (characters that read right to
// left keep their place among those that do not).
QTextLine ShapeLeftToRight(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    return line;
}

// The font Qt takes for a character of a line and the most glyphs it shapes
// into, found by shaping it. Qt takes the first font of the item's script
// where it has the character (the label's font, but for a script Qt takes
// another font first for), else the first of the fallback fonts of the
// script that has it: neighbours of one script and block may come from
// different fonts. The shapes are kept for the process for the last fonts
// used, a bounded number of pages of characters in all (kKeptPages), keyed
// by what makes Qt take a font and shape a character: the family and the
// style, not the size, which changes neither, nor decorations; all families
// that are not installed are one (ShapedAs). Used while the count's mutex
// (CountMutex) is held.
class CharacterShapes
{
public:
    static constexpr uint16_t kOwnFont = 0; // the label's font
    static constexpr uint16_t kUnknownFont = 0xFFFF; // a run of its own
    struct Shape
    {
        uint16_t font = kUnknownFont;
        uint16_t glyphs = 1; // 0: not known yet
    };
    // A character of a line in an item of that script (a FontScript); shape
    // is filled in.
    struct Asked
    {
        char32_t c;
        int script;
        Shape shape;
    };
    // The fonts kept, and the pages of shapes kept in all (a kilobyte each,
    // 256 characters in items of one script): 8 MB at most.
    static constexpr size_t kKeptFonts = 8;
    static constexpr size_t kKeptPages = 8192;

    // The font a label's font is shaped as: at one size, without decorations,
    // and a family that is not installed as one name that is not either (Qt
    // takes the same fonts for all such families, but where a font
    // configuration names one). Each is asked of Qt once while the fonts
    // installed stay the same: Qt 6.4 runs the font configuration's
    // substitutions at each such question.
    static QFont ShapedAs(const QFont& font)
    {
        QFont shaped = font;
        shaped.setUnderline(false);
        shaped.setOverline(false);
        shaped.setStrikeOut(false);
        shaped.setPixelSize(kShapingPixels);
        Registry& kept = Kept();
        kept.Refresh();
        if (const auto known = kept.resolved.find(shaped); known != kept.resolved.end())
            return known->second;
        ++gFontsResolved;
        QFont resolved = shaped;
        if (!QFontDatabase::hasFamily(font.family())) {
            QFont missing = shaped;
            missing.setFamily(QStringLiteral("Voyent No Such Family"));
            if (QFontInfo(missing).family() == QFontInfo(shaped).family())
                resolved = missing;
        }
        if (kept.resolved.size() >= kResolvedFonts)
            kept.resolved.clear();
        kept.resolved.emplace(shaped, resolved);
        return resolved;
    }

    // The shapes of a font ShapedAs gave; where none are kept, found at the
    // size of the label's font shown: Qt resolves the fonts of each size
    // apart, and those of the label's layout are then resolved once.
    static std::shared_ptr<CharacterShapes> For(const QFont& shaped, const QFont& shown)
    {
        Registry& kept = Kept();
        kept.Refresh();
        for (auto it = kept.fonts.begin(); it != kept.fonts.end(); ++it)
            if ((*it)->mKey == shaped) {
                kept.fonts.splice(kept.fonts.begin(), kept.fonts, it);
                return kept.fonts.front();
            }
        kept.fonts.push_front(std::shared_ptr<CharacterShapes>(new CharacterShapes(shaped, shown)));
        kept.Drop(kept.fonts.size() > kKeptFonts ? kept.fonts.size() - kKeptFonts : 0);
        return kept.fonts.front();
    }

    // Lets go of the shapes kept and of the fonts resolved.
    static void Forget()
    {
        Registry& kept = Kept();
        kept.Drop(kept.fonts.size());
        kept.resolved.clear();
    }

    const CharacterKinds& Kinds() const { return mKinds; }

    // Whether Qt takes the label's font first for characters in items of
    // that script (a FontScript), as it does for an installed family: for
    // a script that needs its font's OpenType tables, or a family that is
    // not installed, it may take another (the font of a space in an item
    // of the script tells). Then every character there is shaped to find
    // its font, those of the label's font too.
    bool OwnFirst(int script)
    {
        if (script <= QChar::Script_Common || size_t(script) >= mOwnFirst.size())
            return true;
        int8_t& known = mOwnFirst[size_t(script)];
        if (known < 0) {
            const char32_t letter = ScriptLetter(script);
            const QString text = QString::fromUcs4(&letter, letter ? 1 : 0) + QLatin1Char(' ');
            QTextLayout layout(text, mFont);
            const QTextLine line = LabelLine::ShapeOneLine(layout);
            const QList<QGlyphRun> runs = line.isValid() ? line.glyphRuns(int(text.size() - 1), 1) : QList<QGlyphRun>();
            known = runs.isEmpty() || FontId(runs.front().rawFont()) == kOwnFont ? 1 : 0;
        }
        return known == 1;
    }

    // The kept shapes of the 256 characters around c in items of that
    // script (PageKey), a shape of no glyphs where not known; null where
    // none is known.
    static uint32_t PageKey(char32_t c, int script) { return uint32_t(script) << 16 | uint32_t(c >> 8); }
    const Shape* Page(uint32_t key) const
    {
        const auto found = mPages.find(key);
        return found == mPages.end() ? nullptr : found->second->shapes;
    }

    // Fills in the shape of each character asked for, none of them known
    // yet, and keeps them: the characters of a script that may be shaped
    // together (Together) in one layout, or each by itself where each
    // character is shaped alone (ShapeEachAlone), the others alone.
    void Find(std::vector<Asked>& asked)
    {
        std::vector<Asked*> unknown;
        unknown.reserve(asked.size());
        for (Asked& a : asked)
            unknown.push_back(&a);
        std::stable_sort(
            unknown.begin(), unknown.end(), [](const Asked* a, const Asked* b) { return a->script < b->script; });
        std::vector<Asked*> together;
        for (size_t from = 0, to = 0; from < unknown.size(); from = to) {
            const int script = unknown[from]->script;
            together.clear();
            for (to = from; to < unknown.size() && unknown[to]->script == script; ++to) {
                Asked& a = *unknown[to];
                if (!Together(a.c, a.script))
                    a.shape = Work(a.c, a.script);
                else if (gShapeEachAlone)
                    ShapeTogether(script, { &a });
                else
                    together.push_back(&a);
            }
            for (size_t done = 0; done < together.size(); done += kTogether)
                ShapeTogether(script,
                    std::vector<Asked*>(together.begin() + ptrdiff_t(done),
                        together.begin() + ptrdiff_t(std::min(done + kTogether, together.size()))));
        }
        for (const Asked& a : asked)
            if (Shape* page = PageToKeep(PageKey(a.c, a.script)))
                page[a.c & 0xFF] = a.shape;
    }

    // Whether that font (kOwnFont or a fallback font found) has c.
    bool Has(uint16_t font, char32_t c) const
    {
        if (font == kOwnFont)
            return mKinds.Of(c) & CharacterKinds::kInFont;
        return font <= mFallbacks.size() && mFallbacks[font - 1].supportsCharacter(c);
    }

private:
    // The size the shapes are found at; a size changes no font Qt takes, nor
    // what a character shapes into.
    static constexpr int kShapingPixels = 12;
    // The most characters shaped together in one layout.
    static constexpr size_t kTogether = 2048;
    // The fonts FontId knows without reading their faces.
    static constexpr size_t kSeenFonts = 64;
    // The fonts ShapedAs keeps what it resolved them to for.
    static constexpr size_t kResolvedFonts = 256;

    struct ShapesPage
    {
        Shape shapes[256];
    };

    // The fonts kept, the latest used first, and the fonts resolved.
    struct Registry
    {
        std::list<std::shared_ptr<CharacterShapes>> fonts;
        size_t pages = 0;
        std::map<QFont, QFont> resolved;
        uint64_t generation = 0;
        bool watching = false;

        // Lets go of what the fonts installed before gave.
        void Refresh()
        {
            if (!watching && qGuiApp) {
                watching = true;
                // Fonts added to or removed from the application change what Qt takes.
                QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++gFontsGeneration; });
            }
            if (generation != gFontsGeneration) {
                Drop(fonts.size());
                resolved.clear();
                generation = gFontsGeneration;
            }
        }
        bool Holds(const CharacterShapes* font) const
        {
            return std::any_of(fonts.begin(), fonts.end(), [font](const auto& kept) { return kept.get() == font; });
        }
        // Lets go of the n fonts used least recently, but for the one in use;
        // false where none was let go.
        bool Drop(size_t n, const CharacterShapes* inUse = nullptr)
        {
            bool dropped = false;
            for (auto it = fonts.end(); n > 0 && it != fonts.begin();) {
                --it;
                if (it->get() == inUse)
                    continue;
                pages -= (*it)->mPages.size();
                it = fonts.erase(it);
                dropped = true;
                --n;
            }
            return dropped;
        }
    };
    static Registry& Kept()
    {
        static Registry kept;
        return kept;
    }

    CharacterShapes(const QFont& key, const QFont& shown)
        : mKey(key)
        , mFont(AtSizeOf(key, shown))
        , mOwn(QRawFont::fromFont(mFont))
        , mKinds(mOwn)
        , mOwnFace(Face(mOwn))
        , mOwnFirst(size_t(QChar::ScriptCount), int8_t(-1))
    { }

    static QFont AtSizeOf(const QFont& key, const QFont& shown)
    {
        QFont font = key;
        if (shown.pixelSize() > 0)
            font.setPixelSize(shown.pixelSize());
        return font;
    }

    // The page to keep a shape in, made where the bound allows: the fonts
    // used least recently are let go for it; null where even so it does
    // not (the shape serves the line it was found for alone).
    Shape* PageToKeep(uint32_t key)
    {
        if (const auto found = mPages.find(key); found != mPages.end())
            return found->second->shapes;
        if (mPages.size() >= kKeptPages)
            return nullptr;
        Registry& kept = Kept();
        const bool held = kept.Holds(this);
        while (held && kept.pages >= kKeptPages)
            if (!kept.Drop(1, this))
                return nullptr;
        auto page = std::make_unique<ShapesPage>();
        std::fill(std::begin(page->shapes), std::end(page->shapes), Shape { kUnknownFont, 0 });
        if (held)
            ++kept.pages;
        return mPages.emplace(key, std::move(page)).first->second->shapes;
    }

    // Whether c may be shaped together with others (ShapedTogether) in an
    // item of that script: it is no mark (which would take what is before
    // it), no tab or object (an item of its own), and shapes into no
    // space's glyph as a format character or a space may (HarfBuzz draws
    // those the font lacks so); nor is it of the label's font where Qt
    // takes that first, or where it may be drawn as its parts (it counts
    // the glyphs it shapes into alone).
    bool Together(char32_t c, int script)
    {
        const uint32_t kind = mKinds.Of(c);
        if ((kind & CharacterKinds::kInFont) && (OwnFirst(script) || (kind & CharacterKinds::kShaped)))
            return false;
        constexpr uint32_t kApart
            = CharacterKinds::kMark | CharacterKinds::kExtends | CharacterKinds::kOwnItem | CharacterKinds::kFormat;
        return !(kind & kApart) && QChar::category(c) != QChar::Separator_Space;
    }

    Shape Work(char32_t c, int script)
    {
        const QString alone = QString::fromUcs4(&c, 1);
        Shape shape = Shaped(alone, 0, int(alone.size()));
        const bool own = (mKinds.Of(c) & CharacterKinds::kInFont) && OwnFirst(script);
        if (own)
            shape.font = kOwnFont;
        if (own || script == AloneScript(c))
            return shape;
        // A character of no script, or a mark, in an item of another script:
        // it comes from that script's fonts.
        const char32_t letter = ScriptLetter(script);
        const QString after = QString::fromUcs4(&letter, 1) + alone;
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
        return Found(font && !fonts ? FontId(*font) : kUnknownFont, glyphs);
    }

    // A character that draws nothing still takes a glyph's place; its font
    // is not known.
    static Shape Found(uint16_t font, int glyphs)
    {
        if (glyphs == 0)
            return {};
        return { font, uint16_t(std::min(glyphs, 0xFFFF)) };
    }

    // Shapes the characters of that script together where their glyphs can
    // be told apart, else in halves, each by itself in the end (as where
    // each is shaped by itself), and alone where even so they cannot: what
    // keeps them from being told apart (a character that shapes into more
    // glyphs where all glyphs are alike) costs a few more shapings for each.
    void ShapeTogether(int script, const std::vector<Asked*>& asked)
    {
        if (asked.empty() || ShapedTogether(script, asked))
            return;
        if (asked.size() == 1) {
            asked.front()->shape = Work(asked.front()->c, asked.front()->script);
            return;
        }
        const auto half = asked.begin() + ptrdiff_t(asked.size() / 2);
        ShapeTogether(script, std::vector<Asked*>(asked.begin(), half));
        ShapeTogether(script, std::vector<Asked*>(half, asked.end()));
    }

    // Shapes the characters (of one script, no marks, not in the label's
    // font) in one layout, each between two spaces of the label's font, all
    // kept in their order by a left-to-right override; the first letter of
    // their item's script first, so that all lie in items of that script. A
    // character between spaces of another font is shaped as alone. False
    // where the glyphs between the spaces cannot be told apart.
    bool ShapedTogether(int script, const std::vector<Asked*>& asked)
    {
        const char32_t start = script == QChar::Script_Common ? 0 : ScriptLetter(script);
        QString text;
        text.reserve(qsizetype(asked.size()) * 3 + 5);
        text += QChar(0x202D);
        text += QLatin1Char(' ');
        if (start) {
            text += QString::fromUcs4(&start, 1);
            text += QLatin1Char(' ');
        }
        for (const Asked* a : asked) {
            text += QString::fromUcs4(&a->c, 1);
            text += QLatin1Char(' ');
        }
        QTextLayout layout(text, mFont);
        const QTextLine line = ShapeLeftToRight(layout);
        if (!line.isValid())
            return false;
        // The glyphs between one space and the next: the first lot is the
        // start letter's, where there is one. The spaces are those of the
        // font Qt takes first for the script, which may be another than the
        // label's own, as the line's last glyph is. The override may be
        // drawn as a space (HarfBuzz draws a character that shows nothing so).
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (runs.isEmpty() || runs.back().glyphIndexes().isEmpty())
            return false;
        const uint16_t spaceFont = FontId(runs.back().rawFont());
        const quint32 space = runs.back().glyphIndexes().back();
        struct Piece
        {
            int glyphs = 0;
            uint16_t font = kUnknownFont;
            bool fonts = false;
        };
        std::vector<Piece> pieces;
        pieces.reserve(asked.size() + 3);
        bool spaced = false;
        bool alike = true;
        Piece piece;
        for (const QGlyphRun& run : runs) {
            const uint16_t id = FontId(run.rawFont());
            for (const quint32 glyph : run.glyphIndexes()) {
                alike = alike && id == spaceFont && glyph == space;
                if (id == spaceFont && glyph == space) {
                    if (spaced)
                        pieces.push_back(piece);
                    spaced = true;
                    piece = {};
                } else if (spaced) {
                    piece.fonts = piece.fonts || (piece.glyphs > 0 && id != piece.font);
                    piece.font = id;
                    ++piece.glyphs;
                }
            }
        }
        const size_t first = start ? 1 : 0;
        if (alike && pieces.size() / 2 == asked.size() + first) {
            // One glyph for every character, of one font that draws them all
            // alike (a box where no font has the script).
            for (Asked* a : asked)
                a->shape = { spaceFont, 1 };
            return true;
        }
        if (pieces.size() == asked.size() + first + 1 && pieces.front().glyphs == 0)
            pieces.erase(pieces.begin());
        if (piece.glyphs > 0 || pieces.size() != asked.size() + first)
            return false;
        for (size_t i = 0; i < asked.size(); ++i) {
            const Piece& found = pieces[i + first];
            asked[i]->shape = Found(found.fonts ? kUnknownFont : found.font, found.glyphs);
        }
        return true;
    }

    // A font by its face: Qt loads a face again for the items of each script,
    // and those of the face are one font to a line (a line's item takes each
    // face once, in one place of its fallback fonts).
    uint16_t FontId(const QRawFont& raw)
    {
        if (raw == mOwn)
            return kOwnFont;
        for (const auto& [seen, id] : mSeen)
            if (seen == raw)
                return id;
        const QByteArray face = Face(raw);
        uint16_t id = kUnknownFont;
        if (face == mOwnFace) {
            id = kOwnFont;
        } else if (const auto known = std::find(mFallbackFaces.begin(), mFallbackFaces.end(), face);
                   known != mFallbackFaces.end()) {
            id = uint16_t(known - mFallbackFaces.begin() + 1);
        } else if (mFallbacks.size() + 1 < kUnknownFont) {
            mFallbacks.push_back(raw);
            mFallbackFaces.push_back(face);
            id = uint16_t(mFallbacks.size());
        }
        // The fonts met last are known at once; not more, which would hold
        // Qt's fonts of every script.
        if (mSeen.size() >= kSeenFonts)
            mSeen.erase(mSeen.begin());
        mSeen.emplace_back(raw, id);
        return id;
    }
    // What tells a face from another (its header, which holds its dates and
    // checksum, and its names) at a size, in a few bytes.
    static QByteArray Face(const QRawFont& raw)
    {
        if (!raw.isValid())
            return {};
        return QCryptographicHash::hash(
            raw.fontTable("head") + raw.fontTable("name") + '/' + QByteArray::number(raw.pixelSize()),
            QCryptographicHash::Sha1);
    }

    const QFont mKey; // what ShapedAs gave
    const QFont mFont; // the font shaped in: mKey at a label's size
    const QRawFont mOwn;
    const CharacterKinds mKinds;
    const QByteArray mOwnFace;
    std::vector<QRawFont> mFallbacks; // font i + 1, one of each face
    std::vector<QByteArray> mFallbackFaces;
    std::vector<std::pair<QRawFont, uint16_t>> mSeen; // fonts met last, with their faces' ids
    std::vector<int8_t> mOwnFirst; // by script: 1 yes, 0 no, -1 not known yet
    std::unordered_map<uint32_t, std::unique_ptr<ShapesPage>> mPages; // by PageKey
};

// Where in a list each of a few keys is, found by open addressing.
class KeyIndex
{
public:
    // Adds key at place; false where it was there already.
    bool Add(uint64_t key, uint32_t place)
    {
        if (2 * (mCount + 1) > mKeys.size())
            Grow();
        size_t slot = Slot(key);
        while (mKeys[slot] != kEmpty) {
            if (mKeys[slot] == key)
                return false;
            slot = (slot + 1) & (mKeys.size() - 1);
        }
        mKeys[slot] = key;
        mPlaces[slot] = place;
        ++mCount;
        return true;
    }
    // The place of a key added before.
    uint32_t At(uint64_t key) const
    {
        size_t slot = Slot(key);
        while (mKeys[slot] != key)
            slot = (slot + 1) & (mKeys.size() - 1);
        return mPlaces[slot];
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - mBits)); }
    void Grow()
    {
        std::vector<uint64_t> keys(size_t(1) << ++mBits, kEmpty);
        std::vector<uint32_t> places(keys.size());
        keys.swap(mKeys);
        places.swap(mPlaces);
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kEmpty) {
                size_t slot = Slot(keys[i]);
                while (mKeys[slot] != kEmpty)
                    slot = (slot + 1) & (mKeys.size() - 1);
                mKeys[slot] = keys[i];
                mPlaces[slot] = places[i];
            }
    }
    std::vector<uint64_t> mKeys;
    std::vector<uint32_t> mPlaces;
    size_t mCount = 0;
    int mBits = 5;
};

// The shapes one line's characters take: those kept are read; where one is
// not, every character from there on that needs one is asked for, and those
// not kept are found at once, each once.
class LineShapes
{
public:
    explicit LineShapes(CharacterShapes& shapes)
        : mShapes(shapes)
    { }
    // Whether the shape is kept; the page last read is read again at once.
    bool Kept(char32_t c, int script, CharacterShapes::Shape* shape = nullptr)
    {
        const uint32_t key = CharacterShapes::PageKey(c, script);
        if (key != mPageKey) {
            mPageKey = key;
            mPage = mShapes.Page(key);
        }
        if (!mPage || mPage[c & 0xFF].glyphs == 0)
            return false;
        if (shape)
            *shape = mPage[c & 0xFF];
        return true;
    }
    void Ask(char32_t c, int script)
    {
        if (!Kept(c, script) && mIndex.Add(Key(c, script), uint32_t(mAsked.size())))
            mAsked.push_back({ c, script, {} });
    }
    void Find()
    {
        if (!mAsked.empty())
            mShapes.Find(mAsked);
        mPageKey = kNoPage;
        mFound = true;
    }
    // Whether Find was called.
    bool Found() const { return mFound; }
    // c in an item of that script, kept or asked for before Find.
    CharacterShapes::Shape Of(char32_t c, int script)
    {
        CharacterShapes::Shape shape;
        if (Kept(c, script, &shape))
            return shape;
        return mAsked[mIndex.At(Key(c, script))].shape;
    }

private:
    static constexpr uint32_t kNoPage = ~uint32_t(0);
    static uint64_t Key(char32_t c, int script) { return uint64_t(script) << 32 | c; }
    CharacterShapes& mShapes;
    std::vector<CharacterShapes::Asked> mAsked;
    KeyIndex mIndex;
    uint32_t mPageKey = kNoPage;
    const CharacterShapes::Shape* mPage = nullptr;
    bool mFound = false;
};

// The script of the item Qt puts each character of a line in, as it
// itemizes: the characters before the first of a script take that one's;
// marks, and characters of no script, that of the characters before them.
class ItemScripts
{
public:
    ItemScripts(const QChar* data, int length, const CharacterKinds& kinds)
    {
        for (int i = 0; i < length; ++i) {
            const char32_t c = CharacterAt(data, length, i);
            if (const int script = kinds.Of(c) & CharacterKinds::kScript; script > QChar::Script_Common) {
                mScript = script;
                break;
            }
        }
    }
    // The next character, of that kind.
    void Next(uint32_t kind)
    {
        const int script = kind & CharacterKinds::kScript;
        if (script > QChar::Script_Common && !(kind & CharacterKinds::kMark))
            mScript = script;
    }
    // The item's script, as a FontScript.
    int Script() const { return FontScript(mScript); }

private:
    int mScript = QChar::Script_Common;
};

// Whether a character is taken from the label's font, and the script it is
// shaped in where it needs a shape: Qt takes the label's font for a
// character it has, whatever the script, where it takes the label's font
// first for the item's script (then it is shaped alone); else the
// character's font is found in an item of that script.
class ItemFonts
{
public:
    explicit ItemFonts(CharacterShapes& shapes)
        : mShapes(shapes)
    { }
    // c, of that kind, in an item of that script (a FontScript).
    void Next(char32_t c, uint32_t kind, int script)
    {
        if (script != mScript) {
            mScript = script;
            mOwnFirst = mShapes.OwnFirst(script);
        }
        mOwn = (kind & CharacterKinds::kInFont) && mOwnFirst;
        mShaped = (kind & CharacterKinds::kShaped) || !mOwn;
        mShapedScript = mOwn ? AloneScript(c) : script;
    }
    bool Own() const { return mOwn; }
    bool Shaped() const { return mShaped; }
    int ShapedScript() const { return mShapedScript; }

private:
    CharacterShapes& mShapes;
    int mScript = -1;
    bool mOwnFirst = true;
    bool mOwn = true;
    bool mShaped = false;
    int mShapedScript = QChar::Script_Common;
};

// The font of a character, or the two it may be drawn from.
struct Fonts
{
    uint16_t font;
    uint16_t other;
    bool Known() const { return font == other && font != CharacterShapes::kUnknownFont; }
    // Certainly the same font as the character before.
    bool Continues(const Fonts& before) const { return Known() && before.Known() && font == before.font; }
};

// The most glyph runs shaping the line can give. Qt shapes a line in items of
// one level, one script and at most kShapedItemLength characters (a tab or an
// object is an item of its own), and a run ends also where the font changes:
// each character's font is the one Qt takes for it (CharacterShapes). Each
// run starts at one of the characters counted here. lacking tells whether any
// character is missing from the font, fontsWithin whether the font changes
// within an item, moreGlyphs how many more glyphs than code units the line
// may shape into.
int64_t RunsBound(
    const QChar* data, int length, CharacterShapes& shapes, bool* lacking, bool* fontsWithin, int64_t* moreGlyphs)
{
    const CharacterKinds& kinds = shapes.Kinds();
    *lacking = false;
    *fontsWithin = false;
    *moreGlyphs = 0;
    LineShapes line(shapes);
    // Asks for the shapes of the character at `at` and of those from next
    // on, with the state of their items after it, and finds them at once.
    const auto findFrom = [&](int at, int next, ItemScripts scripts, ItemFonts fonts) {
        if (fonts.Shaped())
            line.Ask(CharacterAt(data, length, at), fonts.ShapedScript());
        for (int i = next; i < length; ++i) {
            const char32_t c = CharacterAt(data, length, i);
            const uint32_t kind = kinds.Of(c);
            scripts.Next(kind);
            fonts.Next(c, kind, scripts.Script());
            if (fonts.Shaped())
                line.Ask(c, fonts.ShapedScript());
        }
        line.Find();
    };

    constexpr uint16_t kNoFallback = 0xFFFE;
    int64_t starts = 0;
    LevelChanges levels(QStringView(data, length).isRightToLeft());
    ItemScripts items(data, length, kinds);
    ItemFonts itemFonts(shapes);
    int lineScript = QChar::Script_Unknown;
    bool first = true;
    bool ownBefore = false;
    Fonts fontsBefore { CharacterShapes::kOwnFont, CharacterShapes::kOwnFont };
    // The fallback font Qt took for the character before, where it looked
    // for one (kUnknownFont: one not known).
    uint16_t fallback = kNoFallback;
    for (int i = 0; i < length; ++i) {
        const int at = i;
        const char32_t c = CharacterAt(data, length, i);
        const uint32_t kind = kinds.Of(c);
        items.Next(kind);
        itemFonts.Next(c, kind, items.Script());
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
        const bool inFont = itemFonts.Own();
        uint16_t font = CharacterShapes::kOwnFont;
        // The shape of d in an item of that script: kept, else found with
        // those of the rest of the line.
        const auto shapeOf = [&](char32_t d, int dScript) {
            CharacterShapes::Shape shape;
            if (line.Kept(d, dScript, &shape))
                return shape;
            if (!line.Found())
                findFrom(at, i + 1, items, itemFonts);
            return line.Of(d, dScript);
        };
        if (itemFonts.Shaped()) {
            const CharacterShapes::Shape shape = shapeOf(c, itemFonts.ShapedScript());
            if (!inFont)
                font = shape.font;
            *moreGlyphs += std::max(0, int(shape.glyphs) - (i - at + 1));
        }
        // Qt 6.4 (QFontEngineMulti::stringToCMap) gives a joiner after a
        // character it took a fallback font for that font, where it has the
        // joiner, so that they are shaped together.
        if (IsJoiner(c) && fallback != kNoFallback
            && (fallback == CharacterShapes::kUnknownFont || shapes.Has(fallback, c))) {
            font = fallback;
        } else {
            fallback = inFont || font == CharacterShapes::kOwnFont ? kNoFallback : font;
        }
        // ... and, where the label's font lacks the variation selector after
        // the character and the selector comes from another font, may draw
        // the character from the selector's font.
        Fonts fonts { font, font };
        if (i + 1 < length && IsSelectorOfOwnFont(data[i + 1].unicode())) {
            const char32_t selector = data[i + 1].unicode();
            if (!(kinds.Of(selector) & CharacterKinds::kInFont)) {
                const uint16_t other = shapeOf(selector, items.Script()).font;
                if (other != font
                    && (other == CharacterShapes::kUnknownFont || font == CharacterShapes::kUnknownFont
                        || shapes.Has(other, c)))
                    fonts.other = other;
            }
        }
        const bool itemStart = start;
        const bool fontChange = !first && !fonts.Continues(fontsBefore);
        start = start || fontChange;
        fontsBefore = fonts;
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

// Whether a line of the text is long enough for its characters' fonts to
// matter.
bool HasLongLine(const QString& text)
{
    if (text.size() <= LabelLayout::kLongLine)
        return false;
    for (int offset = 0; offset >= 0;) {
        int next = -1;
        if (LabelLayout::LineEnd(text, offset, &next) - offset > LabelLayout::kLongLine)
            return true;
        offset = next;
    }
    return false;
}

// A label's count; font is asked for only when a line is long enough for its
// characters' fonts to matter, and then shapedAs where given tells what
// CharacterShapes::ShapedAs gives for it. The count's mutex is held.
LabelMemoryNeed Count(const QString& text, const std::function<QFont()>& font, const QFont* shapedAs = nullptr)
{
    ++gTextsCounted;
    LabelMemoryNeed need;
    if (text.isEmpty())
        return need;
    std::optional<QFont> shown;
    std::shared_ptr<CharacterShapes> shapes;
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
                shapes = CharacterShapes::For(gShapeEachAlone ? *shown
                        : shapedAs                            ? *shapedAs
                                                              : CharacterShapes::ShapedAs(*shown),
                    *shown);
            }
            const CharacterKinds& kinds = shapes->Kinds();
            bool lacking = false;
            bool fontsWithin = false;
            int64_t moreGlyphs = 0;
            const QChar* line = text.constData() + offset;
            const int64_t runs = RunsBound(line, length, *shapes, &lacking, &fontsWithin, &moreGlyphs);
            const int64_t glyphs = length + moreGlyphs;
            const int64_t chunks
                = kGlyphBytes * glyphs + kRunBytes * runs + (shown->underline() ? kUnderlineBytes * runs : 0);
            const int64_t shaping = kShapingGlyphBytes * glyphs + kShapingRunBytes * runs;
            // Qt's list of the runs; the glyphs of its long runs are the
            // ones the line keeps, those of shorter runs are copied.
            const int64_t copied = std::min<int64_t>(glyphs, LabelLine::kKeptRunGlyphs * runs);
            const int64_t listed = kListedGlyphBytes * copied + kListedRunBytes * runs;
            // Never-drawn characters matter to a line underlined, or whose
            // font changes within an item.
            bool neverDrawn = false;
            bool neverDrawnLacking = false;
            if (shown->underline() || fontsWithin)
                for (const QChar* c = line; c != line + length; ++c)
                    if (PieceRecorder::NeverDrawn(*c)) {
                        neverDrawn = true;
                        neverDrawnLacking = neverDrawnLacking || !(kinds.Of(c->unicode()) & CharacterKinds::kInFont);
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
                if (endsInSoftHyphen && (kinds.Of(QChar::SoftHyphen) & CharacterKinds::kInFont))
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

} // namespace

LabelMemoryNeed LabelMemoryNeed::Of(const QString& text, const std::function<QFont()>& font)
{
    const std::lock_guard lock(CountMutex());
    return Count(text, font);
}

std::vector<LabelMemoryNeed> LabelMemoryNeed::OfEach(const std::vector<Text>& texts)
{
    const std::lock_guard lock(CountMutex());
    // Counted by the font they are shaped as: while one font's texts are
    // counted its shapes are kept, so each character is shaped once
    // however many fonts the texts take turns in. Only the fonts of texts
    // with a long line are resolved (each once); the others need none.
    std::vector<std::optional<QFont>> shapedAs(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        if (!gShapeEachAlone && HasLongLine(texts[i].text))
            shapedAs[i] = CharacterShapes::ShapedAs(texts[i].font);
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&shapedAs](size_t a, size_t b) { return shapedAs[a] < shapedAs[b]; });
    std::vector<LabelMemoryNeed> needs(texts.size());
    for (const size_t i : order)
        needs[i] = Count(
            texts[i].text, [&texts, i] { return texts[i].font; }, shapedAs[i] ? &*shapedAs[i] : nullptr);
    return needs;
}

void LabelMemoryNeed::ShapeEachAlone(bool alone)
{
    const std::lock_guard lock(CountMutex());
    gShapeEachAlone = alone;
    // As after a change of the fonts installed, but for the kept counts.
    CharacterShapes::Forget();
}

uint64_t LabelMemoryNeed::FontsResolved()
{
    return gFontsResolved;
}

uint64_t LabelMemoryNeed::TextsCounted()
{
    return gTextsCounted;
}

uint64_t LabelMemoryNeed::FontsGeneration()
{
    return gFontsGeneration;
}

} // namespace vy
