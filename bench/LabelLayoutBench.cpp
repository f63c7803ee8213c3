// What laying out a short label costs, as a key typed into its field lays it
// out again: a few words in DejaVu Sans, in a process that laid out no other
// label, and after labels in 34 DejaVu fonts (each family bold or not, slanted
// or not, condensed or not, and two lighter weights of DejaVu Sans) were laid
// out and drawn at a fraction of a pixel.

#include "bench/BenchMain.h"
#include "model/LabelLayout.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

namespace vy {
namespace {

enum Others { kNoOtherFonts, kThirtyFourFonts };

// A label in each font, with letters its fallbacks draw, laid out and drawn.
void LayOutLabelsInManyFonts()
{
    QImage picture(400, 80, QImage::Format_RGB32);
    QPainter g(&picture);
    g.translate(0.4, 0.0);
    const auto drawn = [&g](const QFont& font, const QString& text) {
        const LabelLayout layout(text, font);
        layout.Draw(g, QPoint(3, 40));
    };
    for (const char* family : { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Math TeX Gyre" })
        for (const int stretch : { int(QFont::Unstretched), int(QFont::Condensed) })
            for (const bool bold : { false, true })
                for (const bool italic : { false, true }) {
                    QFont font(QString::fromLatin1(family));
                    font.setPixelSize(20);
                    font.setStretch(stretch);
                    font.setBold(bold);
                    font.setItalic(italic);
                    drawn(font, QStringLiteral("ab \u2322 \u05E2"));
                }
    for (const QFont::Weight weight : { QFont::ExtraLight, QFont::Light }) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        font.setWeight(weight);
        drawn(font, QStringLiteral("ab"));
    }
}

// range(0) the other labels: none, or labels in 34 fonts laid out first.
void BM_ShortLabelLayout(benchmark::State& state)
{
    if (state.range(0) == kThirtyFourFonts)
        LayOutLabelsInManyFonts();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    int i = 0;
    for (auto _ : state) {
        const LabelLayout layout(QStringLiteral("Port Alba %1").arg(i++ % 7), font);
        benchmark::DoNotOptimize(layout.WidestLine());
    }
}

// No other fonts first: the labels in many fonts stay known afterwards.
BENCHMARK(BM_ShortLabelLayout)
    ->ArgName("others")
    ->Arg(kNoOtherFonts)
    ->Arg(kThirtyFourFonts)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vy

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
