#pragma once

#include "model/QtUnderlines.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTextLine;

namespace vy {

class PieceRecorder;

// The glyph runs of a shaped line put in the order a drawing (drawText's or
// QTextLayout's) draws its pieces, each with the underline the drawing draws
// for it (QtUnderlines::InDrawingOrder). The steps: the runs grouped into the
// shaped items they come from, the drawing read where an item's pieces or
// never-drawn characters cannot be told from the runs, the runs placed where
// the drawing draws them, and the underlines.
class PieceOrder
{
public:
    PieceOrder(QtUnderlines::Drawing drawing, const QString& text, const QFont& font, const QTextLine& shaped,
        const QList<QGlyphRun>& runs);
    ~PieceOrder();
    PieceOrder(const PieceOrder&) = delete;
    PieceOrder& operator=(const PieceOrder&) = delete;

    // Nothing where the drawing's pieces cannot be told apart.
    std::optional<std::vector<QtUnderlines::Piece>> Pieces();

private:
    // A run and the piece of the drawing it is: its item (a shaped item's
    // runs share its box), where the piece starts and how wide it is.
    struct Part
    {
        QGlyphRun run;
        size_t item;
        double x;
        double width;
        int recorded = -1; // its piece in the drawing read, if one was
    };
    // The pieces in drawing order: the index of each one's part, or kLeftOut
    // for a piece the runs leave out.
    static constexpr size_t kLeftOut = size_t(-1);
    enum class DrawnAfter { EachPiece, AllPieces };

    bool GroupItems();
    bool ReadDrawing();
    // A never-drawn character of the text comes from a fallback font.
    bool NeverDrawnOfFallback() const;
    bool Match(std::unique_ptr<PieceRecorder> recorder);
    bool LeavesOut() const;
    // Of the drawing matched.
    bool UnderlinesOf(DrawnAfter after);
    void PlaceBeforeTrimmedRightToLeft();
    // Where the runs after never-drawn glyphs can be placed at their pieces;
    // placed there when move is set.
    bool PlaceAfterNeverDrawn(bool move);
    bool TrimmedPlacesHold() const;
    std::optional<std::vector<QtUnderlines::Piece>> WithUnderlines();

    const QtUnderlines::Drawing mDrawing;
    const QString& mText;
    const QFont& mFont;
    const QTextLine& mShaped;
    // The soft hyphens that end the text, which drawText does not show, are
    // left out of the runs.
    bool mTrimmed = false;
    QList<QGlyphRun> mRuns;
    bool mNeverDrawn = false;
    bool mFontsWithinItems = false;
    std::vector<Part> mParts;
    // The drawing the parts were matched to.
    std::unique_ptr<PieceRecorder> mRecorder;
    std::vector<size_t> mOrder;
    // The underline of each piece in drawing order, where the drawing tells
    // them; else each part's font's, along the part.
    std::vector<QtUnderlines::Underline> mDrawnUnderlines;
};

} // namespace vy
