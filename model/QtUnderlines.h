#pragma once

#include <QGlyphRun>
#include <QList>
#include <optional>

class QPainter;
class QRawFont;

namespace vy {

// Where and how Qt 6.4 underlines text, as its own drawing code does it (none
// of this is documented: it is read from QPainter's and QTextLayout's
// drawing, and the label tests hold it to their pixels). QPainter::drawText
// draws a line's shaped items in the order they show, and within an item the
// pieces of one font in the text's order, each underlined right after its
// glyphs at its own font's depth and thickness. QTextLayout draws every
// underline after all the glyphs, the touching ones at the deepest and
// thickest of them. A long label line kept as its glyph runs is underlined
// here as Qt would have underlined it drawn whole (PieceOrder finds where).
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
    // The underline drawText draws for a piece of text of that font, but for
    // its place along the line.
    static std::optional<Underline> Of(const QRawFont& font);
    // The runs' glyphs come from fonts whose underlines lie at other heights
    // or have other thicknesses.
    static bool Apart(const QList<QGlyphRun>& runs);
    // QPainter smooths the text drawText draws, underlines with it, under
    // that painter, where the painter itself does not smooth.
    static bool SmoothedByDrawText(const QPainter& g);
    // Draws an underline where drawText draws it, its line's left and
    // baseline given, in the painter's pen colour.
    static void Draw(QPainter& g, const Underline& underline, double left, double baseline);
};

} // namespace vy
