// What counting a label's memory costs, and what a long line's layout takes
// against its count.

#include "bench/BenchMain.h"
#include "bench/LabelTexts.h"
#include "model/LabelLayout.h"
#include "model/LabelMemoryNeed.h"
#include "tests/support/MemoryUse.h"

#include <QGuiApplication>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vy {
namespace {

enum Kind { kAlternatingFallbacks, kManyBlocks, kLatinHebrew, kWords, kEmojiVariations, kEmojiJoined };

// kAlternatingFallbacks: U+2980 U+2900 in turn, neighbours that come from
// different fallback fonts. kLatinHebrew: "a" and U+05D1 in turn, a run and
// a level for each character. kWords: Latin words of one font. kManyBlocks: words of 1 to 8 characters, each
// from one of many Unicode blocks, drawn with a fixed seed. kEmojiVariations, kEmojiJoined: emoji with
// variation selectors, and joined by zero width joiners (bench::EmojiLine).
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
    static const char32_t blocks[] = { 0x0041, 0x00C0, 0x0100, 0x0250, 0x0370, 0x0400, 0x0530, 0x05D0, 0x0620, 0x0900,
        0x0980, 0x0A00, 0x0B80, 0x0C00, 0x0D00, 0x0E01, 0x0E81, 0x0F40, 0x10A0, 0x1100, 0x1200, 0x13A0, 0x1780, 0x1E00,
        0x2000, 0x2100, 0x2190, 0x2200, 0x2300, 0x2500, 0x2600, 0x2700, 0x2980, 0x2900, 0x3040, 0x30A0, 0x3400, 0x4E00,
        0xA000, 0xAC00, 0xF900, 0xFB50, 0x1F300, 0x1F600, 0x20000 };
    std::mt19937 random(40);
    QString text;
    text.reserve(chars + 16);
    while (text.size() < chars) {
        const char32_t block = blocks[random() % std::size(blocks)];
        const int word = 1 + int(random() % 8);
        for (int i = 0; i < word; ++i) {
            const char32_t c = block + char32_t(random() % 128);
            text += QString::fromUcs4(&c, 1);
        }
        text += QLatin1Char(' ');
    }
    text.truncate(chars);
    return text;
}

QFont LabelFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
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

// range(0) the kind of line, range(1) its characters, DejaVu Sans 18 px,
// not underlined: its count against what making its layout takes
// (the most the process held above what it held before) and what the
// layout keeps.
void BM_LongLineMemoryAgainstItsCount(benchmark::State& state)
{
    const QString text = LongText(int(state.range(0)), int(state.range(1)));
    const QFont font = LabelFont(18);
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

BENCHMARK(BM_CountLabelsOfManyFamilies)
    ->ArgNames({ "labels", "onefamily" })
    ->ArgsProduct({ { 1000 }, { 0, 1 } })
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
    ->ArgNames({ "kind", "chars" })
    ->ArgsProduct({ { kAlternatingFallbacks, kLatinHebrew, kWords, kEmojiVariations, kEmojiJoined },
        { 1'000'000, 3'000'000, 6'000'000 } })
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
