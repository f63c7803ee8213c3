#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace vy {

// Memory a label's layout (LabelLayout) takes at most, counted from its text
// alone: what it keeps while it lives, and how much more it takes while it is
// made. Counted before the text is shaped (only its distinct characters are,
// each as alone, to find the font Qt takes for it, once for all the labels
// whose fonts Qt resolves alike), so a text too large to shape is refused
// instead of ending the program. The figures per glyph and per glyph run were
// measured with Qt 6.4 on x86-64 and rounded up.
struct LabelMemoryNeed
{
    int64_t kept = 0;
    int64_t making = 0;

    // font is asked for only when a line is long enough for the font's
    // characters to matter.
    static LabelMemoryNeed Of(const QString& text, const std::function<QFont()>& font);
    // The counts of many texts, each in its font, in their order. Those of
    // fonts Qt shapes alike are counted one after the other, so that each
    // character is shaped once for them all, whatever the order of the texts.
    struct Text
    {
        QString text;
        QFont font;
    };
    static std::vector<LabelMemoryNeed> OfEach(const std::vector<Text>& texts);
    // For tests: from now on each character is shaped by itself, in the
    // label's font as it is and in the context the count shapes it in (the
    // plain path, where alone), or as the count does; either way the shapes
    // kept so far, and the fonts resolved, are let go.
    static void ShapeEachAlone(bool alone);
    // How many texts the process has counted (Of, and each of OfEach's),
    // for tests that a count made once serves until what it counts changes.
    static uint64_t TextsCounted();
    // How many fonts the count has asked Qt which family it takes for (one
    // for each font, whatever its size or decorations, while the fonts
    // installed stay the same), for tests that a label without a long line,
    // or whose font was asked for before, costs no font matching.
    static uint64_t FontsResolved();
    // Changes when the fonts Qt may take change (fonts added to or removed
    // from the application): a count made before may differ now.
    static uint64_t FontsGeneration();
};

} // namespace vy
