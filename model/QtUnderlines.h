#pragma once

#include <QGlyphRun>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class QFont;
class QPainter;
class QRawFont;
class QTextLine;

namespace vy {

// Where and how Qt 6.4 underlines text, as its own drawing code does it (none
// of this is documented: it is read from QPainter's and QTextLayout's
// drawing, and the label tests hold it to their pixels). QPainter::drawText
// draws a line's shaped items in the order they show, and within an item the
// pieces of one font in the text's order, each underlined right after its
// glyphs at its own font's depth and thickness. QTextLayout draws every
// underline after all the glyphs, the touching ones at the deepest and
// thickest of them. A long label line kept as its glyph runs is underlined
// here as Qt would have underlined it drawn whole.
class QtUnderlines
{
public:
    // Where an underline is drawn: the piece's left and width (relative to
    // the line's left), the line's offset below the baseline and its
    // thickness.
    struct Underline
    {
        double x = 0.0;
        double width = 0.0;
        double offset = 0.0;
        double thickness = 0.0;
    };
    // A glyph run of the line and the underline of its piece.
    struct Piece
    {
        QGlyphRun run; // empty for a piece of never-drawn characters the runs leave out
        Underline underline;
        double x = 0.0; // where the drawing starts the piece, relative to the line's left
    };

    // The underline drawText draws for a piece of text of that font, but for
    // its place along the line.
    static std::optional<Underline> Of(const QRawFont& font);
    // The runs' glyphs come from fonts whose underlines lie at other heights
    // or have other thicknesses.
    static bool Apart(const QList<QGlyphRun>& runs);
    // The drawings whose pieces a line's runs can be drawn as.
    enum class Drawing {
        Text, // QPainter::drawText: each piece underlined after its glyphs
        Layout, // QTextLayout: every underline after all the glyphs
    };
    // The runs of the shaped line of text (in font, underlined) in the order
    // the drawing draws its pieces, each with the underline the drawing
    // draws for its piece; nothing where the drawing's pieces cannot be told
    // apart. runs are the shaped line's; for drawText's drawing, of the
    // characters before the soft hyphens that end the text, which it does
    // not show (QTextLine::glyphRuns(0, their start)).
    static std::optional<std::vector<Piece>> InDrawingOrder(
        Drawing drawing, const QString& text, const QFont& font, const QTextLine& shaped, const QList<QGlyphRun>& runs);
    // QPainter smooths the text drawText draws, underlines with it, under
    // that painter, where the painter itself does not smooth.
    static bool SmoothedByDrawText(const QPainter& g);
    // Draws an underline where drawText draws it, its line's left and
    // baseline given, in the painter's pen colour.
    static void Draw(QPainter& g, const Underline& underline, double left, double baseline);
};

} // namespace vy
