#pragma once

#include "model/FrameOp.h"
#include "model/RasterShapes.h"
#include "platform/Picture.h"

#include <QPointF>
#include <QSize>
#include <functional>

namespace vy {

// One pass of a trip's overlay: trail, way points or vehicle drawn into an
// overlay (colour with a mask, white where nothing is drawn) and laid over
// the picture through the mask. The overlay may be larger than the picture
// (a route beyond its edges): it is cut into tiles of the picture's size, and
// the tiles to be laid (those beside the picture's own only along the axes on
// which the map wraps) are laid one after another, column by column, all at
// the picture's corner; the rest of the overlay is not drawn.
//
// The overlay itself is never made: each tile of it that lands in the part
// of the picture being drawn is drawn into scratch room and laid at once, so
// a pass costs the pixels it touches, whatever the size of the overlay.
class OverlayOp : public FrameOp
{
public:
    // What a pass draws, in overlay pixels, in order.
    class Shapes
    {
    public:
        // A band from a to b of the colour, seen through a mask of the grey
        // with smooth edges (RasterShapes::FillLine): the colour is laid
        // solid, bleed wider and longer than the mask's band, so the mask
        // alone shapes the edge.
        void AddBand(QPointF a, QPointF b, double width, double bleed, QRgb colour, QRgb maskGrey);
        // A filled circle the same way (RasterShapes::FillDisc).
        void AddDot(QPointF c, double radius, double bleed, QRgb colour, QRgb maskGrey);
        // Replaces colour and mask under the picture, its top left at `at`:
        // the colour over the picture's rectangle, the mask over the mask's (a
        // picture without a mask shows whole: black over its rectangle).
        void AddPaste(const PicturePtr& picture, QPoint at);
        // What makes a picture in parts: the picture's pixels and mask in
        // each of the boxes asked for, each a 32-bit picture of its box's size
        // with an 8-bit mask of that size (nullptr for one it cannot make).
        using PartMaker = std::function<std::vector<PicturePtr>(const std::vector<QRect>&)>;
        // The same with a picture of that size made only in parts, when the
        // pass is drawn: parts are disjoint boxes of it (its own pixels)
        // outside which its mask is white, and only they are made and pasted,
        // which as the first shape of a pass gives the pixels of pasting the
        // whole picture. key names what make draws.
        void AddPaste(QSize size, QPoint at, const QByteArray& key, std::vector<QRect> parts, PartMaker make);
        bool IsEmpty() const { return mShapes.empty(); }
        // A pass of bands and dots of one colour only: wherever its mask
        // shows anything, its colour is that one, so only the mask needs
        // drawing.
        bool IsOneColour() const { return mOneColour && !mShapes.empty(); }
        QRgb Colour() const { return mColour; }
        // Draws only the mask shapes.
        void DrawMaskInto(QImage& mask, QPoint origin) const;
        // A pass that is one paste and nothing else, of a picture that can be
        // laid straight from itself (32-bit colour; no mask, or an 8-bit one
        // of the colour's size, as made parts always are).
        bool IsLonePaste() const;
        // The boxes of the pictures of the pass's pastes (a picture, or its
        // parts), in overlay pixels.
        std::vector<QRect> PasteBoxes() const;
        // Lays picture `box` of the lone paste over the target, whose top
        // left is the overlay's pixel tile, within rect (overlay pixels), as
        // pasting it into a white overlay and laying that over would.
        void LayLonePaste(QImage& target, size_t box, const QRect& rect, QPoint tile) const;

        // Draws into images holding the part of the overlay whose top left
        // pixel is origin. Returns the box touched, in overlay pixels.
        QRect DrawInto(QImage& colour, QImage& mask, QPoint origin) const;
        // Makes the pictures that are made when the pass is drawn, of them
        // the parts that reach into within (overlay pixels; the rest is
        // never laid), and the bytes they take while not made yet.
        void Make(const QRect& within) const;
        int64_t MakeBytes(const QRect& within) const;
        // Lets go of the pictures made when drawing: they are made again if
        // the pass is drawn again, so kept passes hold no large pictures.
        void ReleaseMade() const;
        // Boxes holding every overlay pixel the shapes may change.
        std::vector<QRect> Bounds() const;
        const QByteArray& Key() const { return mKey; }

    private:
        struct Shape
        {
            enum class Kind { Line, Disc, Paste } kind = Kind::Line;
            QPointF a, b;
            double width = 0.0; // a disc's radius
            double extend = 0.0;
            QRgb value = 0;
            RasterShapes::Edge edge = RasterShapes::Edge::Smooth;
            bool mask = false;
            QPoint at;
            QSize size;
            PicturePtr picture; // a paste of a picture given
            // A paste made in parts: the boxes in the picture's pixels, and
            // for each the part made and whether it was asked for.
            std::vector<QRect> parts;
            PartMaker make;
            mutable std::vector<PicturePtr> made;
            mutable std::vector<char> asked;

            // A part's box in overlay pixels.
            QRect PartBox(size_t part) const;
            // Makes the parts not asked for yet that reach into within.
            void MakeParts(const QRect& within) const;
        };
        // Draws into images holding the part of the overlay whose top left
        // pixel is origin; without a colour image only the mask shapes.
        QRect DrawShapes(QImage* colour, QImage& mask, QPoint origin) const;
        void AddLine(QPointF a, QPointF b, double width, double extend, QRgb value, RasterShapes::Edge edge, bool mask);
        void AddDisc(QPointF c, double radius, QRgb value, RasterShapes::Edge edge, bool mask);
        void KeepColour(QRgb colour, double bleed);

        std::vector<Shape> mShapes;
        QByteArray mKey;
        bool mOneColour = true;
        QRgb mColour = 0;
    };

    // laid: the overlay's tiles that are laid, in overlay pixels (see
    // TripDrawing::LaidTiles); tile: the picture's size, which cuts the
    // overlay into tiles from its top left corner.
    OverlayOp(Shapes shapes, QRect laid, QSize tile);

    void Draw(FrameCanvas& canvas, const QRegion* clip) override;
    int64_t PrepareBytes() const override { return mShapes.MakeBytes(mLaid); }
    void Prepare() override { mShapes.Make(mLaid); }

private:
    // A pass of one picture (a fading trail, the vehicle) is laid over
    // straight from the picture, or from its parts: the pixels of pasting it
    // into a white overlay and laying that over, without the overlay.
    void LayPaste(QImage& target, const QRegion& area) const;
    // Any other pass: drawn tile by tile into scratch room and laid from there.
    void LayThroughScratch(FrameCanvas& canvas, QImage& target, const QRegion& area) const;

    Shapes mShapes;
    QSize mTile;
    // The whole tiles that are laid, in overlay pixels.
    QRect mLaid;
    // In overlay pixels, within the whole tiles that are laid.
    QRegion mOverlayBounds;
};

} // namespace vy
