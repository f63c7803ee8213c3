// What counting a label's memory costs, and what a long line's layout takes
// against its count.

#include "bench/BenchMain.h"
#include "bench/LabelTexts.h"
#include "model/LabelLayout.h"
#include "model/LabelMemoryNeed.h"
#include "tests/support/MemoryUse.h"

#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

namespace vy {
namespace {

enum Kind { kAlternatingFallbacks, kManyBlocks, kLatinHebrew, kWords, kEmojiVariations, kEmojiJoined, kArabicWords };

// kAlternatingFallbacks: U+2980 U+2900 in turn, neighbours that come from
// different fallback fonts. kLatinHebrew: "a" and U+05D1 in turn, a run and
// a level for each character. kWords: Latin words of one font. kManyBlocks: words of 1 to 8 characters, each
// from one of many Unicode blocks, drawn with a fixed seed (bench::ManyBlocksLine). kEmojiVariations,
// kEmojiJoined: emoji with variation selectors, and joined by zero width joiners (bench::EmojiLine).
// kArabicWords: Arabic words (bench::ArabicLine).
QString LongText(int kind, int chars)
{
    if (kind == kEmojiVariations)
        return bench::EmojiLine(bench::kVariationSelectors, chars);
    if (kind == kEmojiJoined)
        return bench::EmojiLine(bench::kJoinedSequences, chars);
    if (kind == kAlternatingFallbacks)
        return QString::fromUtf16(u"\u2980\u2900").repeated(chars / 2);
    if (kind == kLatinHebrew)
        return QString::fromUtf16(u"a\u05D1").repeated(chars / 2);
    if (kind == kWords)
        return QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ")
            .repeated(chars / 57 + 1)
            .left(chars);
    if (kind == kArabicWords)
        return bench::ArabicLine(chars);
    return bench::ManyBlocksLine(chars);
}

// Family 0 DejaVu Sans, else one of bench::ResolvedFamilies.
QFont LabelFont(int pixelSize, int family = 0)
{
    QFont font(family == 0 ? QStringLiteral("DejaVu Sans") : bench::ResolvedFamilies().at(size_t(family - 1)));
    font.setPixelSize(pixelSize);
    return font;
}

// range(0) the kind of text, range(1) its characters on one line. Each count
// is of another size of the font, so that no character's font is known yet,
// as when a project is opened.
void BM_CountLabel(benchmark::State& state)
{
    const QString text = LongText(int(state.range(0)), int(state.range(1)));
    int size = 10;
    int64_t counted = 0;
    for (auto _ : state) {
        const QFont font = LabelFont(size);
        size = size == 200 ? 10 : size + 1;
        const LabelMemoryNeed need = LabelMemoryNeed::Of(text, [&font] { return font; });
        counted = need.kept + need.making;
        benchmark::DoNotOptimize(counted);
    }
    state.counters["counted_MiB"] = double(counted) / (1024 * 1024);
}

// range(0) the kind of line, range(1) its characters, range(2) the family
// (LabelFont) at 18 px, not underlined: its count against what making its
// layout takes (the most the process held above what it held before) and
// what the layout keeps.
void BM_LongLineMemoryAgainstItsCount(benchmark::State& state)
{
    const QString text = LongText(int(state.range(0)), int(state.range(1)));
    const QFont font = LabelFont(18, int(state.range(2)));
    LabelLayout(text.left(64), font); // the fonts belong to the process
    const LabelMemoryNeed need = LabelMemoryNeed::Of(text, [&font] { return font; });
    constexpr double mib = 1024 * 1024;
    for (auto _ : state) {
        test::ResetPeak();
        const int64_t heap = test::HeapInUse();
        const int64_t resident = test::PeakResident();
        auto layout = std::make_unique<LabelLayout>(text, font);
        state.counters["kept_MiB"] = double(test::HeapInUse() - heap) / mib;
        state.counters["making_MiB"] = double(test::PeakResident() - resident) / mib;
        layout.reset();
    }
    state.counters["counted_kept_MiB"] = double(need.kept) / mib;
    state.counters["counted_MiB"] = double(need.kept + need.making) / mib;
}

// The labels of a project of many families (bench::CjkLine), range(0) of
// them, each counted once in its own family and size, as a project is
// counted when it is opened. Run each case in a process of its own
// (--benchmark_filter): the first count is the one timed, before any
// character's font is known.
void BM_CountLabelsOfManyFamilies(benchmark::State& state)
{
    const int labels = int(state.range(0));
    std::vector<QString> texts;
    for (int i = 0; i < labels; ++i)
        texts.push_back(bench::CjkLine(i));
    const bool oneFamily = state.range(1) != 0;
    int64_t counted = 0;
    for (auto _ : state) {
        for (int i = 0; i < labels; ++i) {
            const QFont font = bench::FontOf(oneFamily ? i - i % bench::kFamilies : i);
            const LabelMemoryNeed need = LabelMemoryNeed::Of(texts[size_t(i)], [&font] { return font; });
            counted += need.kept + need.making;
        }
        benchmark::DoNotOptimize(counted);
    }
    state.counters["labels"] = labels;
}

// One label alternating letters of 144 scripts with 3,461 characters of no
// script (bench::ManyScriptsLine), DejaVu Sans 12 px, counted the first time.
void BM_CountLabelOfManyScripts(benchmark::State& state)
{
    const QString text = bench::ManyScriptsLine();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    int64_t counted = 0;
    for (auto _ : state) {
        const LabelMemoryNeed need = LabelMemoryNeed::Of(text, [&font] { return font; });
        counted = need.kept + need.making;
        benchmark::DoNotOptimize(counted);
    }
    state.counters["units"] = double(text.size());
    state.counters["counted_MiB"] = double(counted) / (1024 * 1024);
}

// The labels of a project (bench::ProjectLabels), range(0), counted
// together the first time, as opening the project counts them: what
// BM_OpenLabels of OpenBench opens, whose opening it should take a small
// part of. range(1) 1: after the labels' layouts were made, as the first
// frame makes them, so that Qt has resolved the fonts they take: what the
// count adds to what opening does anyway. Run each in a process of its own
// (--benchmark_filter).
void BM_CountProjectLabels(benchmark::State& state)
{
    std::vector<LabelMemoryNeed::Text> texts;
    for (const bench::ProjectLabel& label : bench::ProjectLabels(int(state.range(0)))) {
        QFont font(label.family);
        font.setPixelSize(label.pixelSize);
        texts.push_back({ label.text, font });
    }
    if (state.range(1) != 0)
        for (const LabelMemoryNeed::Text& text : texts)
            LabelLayout(text.text, text.font);
    int64_t counted = 0;
    for (auto _ : state) {
        for (const LabelMemoryNeed& need : LabelMemoryNeed::OfEach(texts))
            counted += need.kept + need.making;
        benchmark::DoNotOptimize(counted);
    }
    state.counters["labels"] = double(texts.size());
    state.counters["counted_MiB"] = double(counted) / (1024 * 1024);
}

BENCHMARK(BM_CountProjectLabels)
    ->ArgNames({ "labels", "afterlayouts" })
    ->ArgsProduct({ benchmark::CreateDenseRange(0, bench::kProjects - 1, 1), { 0, 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CountLabelsOfManyFamilies)
    ->ArgNames({ "labels", "onefamily" })
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CountLabelOfManyScripts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountLabel)
    ->ArgNames({ "kind", "chars" })
    ->ArgsProduct({ { kAlternatingFallbacks, kManyBlocks }, { 1'000'000, 19'000'000 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LongLineMemoryAgainstItsCount)
    ->ArgNames({ "kind", "chars", "family" })
    ->ArgsProduct({ { kAlternatingFallbacks, kLatinHebrew, kWords, kEmojiVariations, kEmojiJoined },
        { 1'000'000, 3'000'000, 6'000'000 }, { 0 } })
    ->ArgsProduct({ { kArabicWords }, { 1'000'000 }, { 0, 1, 2, 3, 4 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace vy

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
