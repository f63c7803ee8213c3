#pragma once

#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <cstdint>
#include <vector>

namespace vy {

// A paint device that draws nothing and notes what a painter hands it: each
// piece of text of one font (where it starts, how wide it is, its direction
// and, when asked, how many never-drawn characters of each kind it holds and
// whether they alone make it, drawing nothing) and, when asked, each line
// with its pen's width. A text layout drawn through it tells where drawText
// draws each font's pieces, without shaping anything again.
class PieceRecorder : public QPaintDevice, public QPaintEngine
{
public:
    // Characters Qt shapes and never draws (a form feed, a soft hyphen within
    // a line). drawText underlines a piece of them like any other; a line's
    // glyph runs leave out such a piece where it ends a shaped item.
    static bool NeverDrawn(QChar c);

    struct Piece
    {
        double x;
        double width;
        bool rightToLeft;
        // Never-drawn characters alone make it, and those among its own,
        // where they are counted.
        bool neverDrawn;
        uint32_t softHyphens = 0;
        uint32_t formFeeds = 0;
    };
    struct Line
    {
        QLineF line;
        double width;
        size_t piece; // drawn after that piece
    };
    static constexpr size_t kNoPiece = size_t(-1);

    // Whether the lines drawn are kept, and whether the soft hyphens and
    // form feeds of each piece are counted (and a piece of them alone told
    // apart), which reads each piece's text.
    enum class Lines { Dropped, Kept };
    enum class NeverDrawnCount { Skipped, Counted };
    PieceRecorder(Lines lines, NeverDrawnCount neverDrawn)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , mKeepLines(lines == Lines::Kept)
        , mCountNeverDrawn(neverDrawn == NeverDrawnCount::Counted)
    { }
    ~PieceRecorder() override = default;

    const std::vector<Piece>& Pieces() const { return mPieces; }
    const std::vector<Line>& DrawnLines() const { return mLines; }

    QPaintEngine* paintEngine() const override { return const_cast<PieceRecorder*>(this); }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawRects(const QRectF*, int) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    bool mKeepLines;
    bool mCountNeverDrawn;
    double mPenWidth = 1.0;
    std::vector<Piece> mPieces;
    std::vector<Line> mLines;
};

} // namespace vy
