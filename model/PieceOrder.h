#pragma once

#include "model/QtUnderlines.h"

#include <QGlyphRun>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

class QFont;
class QString;
class QTextLine;

namespace vy {

// The glyph runs of a shaped line put in the order a drawing (drawText's or
// QTextLayout's) draws its pieces, each placed where the drawing starts it
// and, for an underlined font, with the underline the drawing draws for it.
// Qt 6.4's QTextLine::glyphRuns places the runs of an item after never-drawn
// glyphs of another run (soft hyphens, form feeds) as if those advanced (it
// adds up the glyphs' own advances between an item's runs of several fonts,
// where both drawings add up what they draw, nothing for those glyphs): such
// pieces say how far back, so that the runs land where Qt draws the line
// whole. The steps: the runs grouped into the shaped items they come from,
// the drawing read where an item's pieces or never-drawn characters cannot be
// told from the runs, the runs placed where the drawing draws them, and the
// underlines. One call runs them all; nothing is kept between calls.
class PieceOrder
{
public:
    // The drawings whose pieces a line's runs can be drawn as.
    enum class Drawing {
        Text, // QPainter::drawText: each piece underlined after its glyphs
        Layout, // QTextLayout: every underline after all the glyphs
    };
    // A glyph run of the line and the underline of its piece.
    struct Piece
    {
        QGlyphRun run; // empty for a piece of never-drawn characters the runs leave out
        QtUnderlines::Underline underline; // none (all zero) where the font does not underline
        double x = 0.0; // where the drawing starts the piece, relative to the line's left
        // How far left of where the run places its glyphs the drawing draws
        // them (the run is left as Qt made it, so it is not copied).
        double shift = 0.0;
    };

    // The runs of the shaped line of text (in font) in the order the drawing
    // draws its pieces; nothing where the drawing's pieces cannot be told
    // apart. runs are the shaped line's; for drawText's drawing, of the
    // characters before the soft hyphens that end the text, which it does
    // not show (QTextLine::glyphRuns(0, their start)). For a font that does
    // not underline, the pieces the runs leave out, which draw nothing, are
    // left out too, and the drawing is read only where never-drawn
    // characters share an item with runs of several fonts. shapedDone,
    // where given, is called once shaped is read no more, before anything
    // large is made: the caller may let the line's layout go (the runs do
    // not need it).
    static std::optional<std::vector<Piece>> InDrawingOrder(Drawing drawing, const QString& text, const QFont& font,
        const QTextLine& shaped, const QList<QGlyphRun>& runs, const std::function<void()>& shapedDone = {});

    PieceOrder() = delete;
};

} // namespace vy
