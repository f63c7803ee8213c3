// Start-up with thousands of custom video formats: the preferences text
// parsed into the store (each format a nested dictionary) and the formats
// filed in the registry, as the application does before its first window.

#include "movie/VideoFormatRegistry.h"
#include "persistence/Preferences.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace vy;

namespace {

QString PreferencesText(int formats)
{
    auto custom = std::make_shared<Dictionary>();
    for (int i = 0; i < formats; ++i) {
        const QString name = QStringLiteral("Format %1").arg(i);
        custom->SetValue(name, Dictionary::FromDictionary(VideoFormat::Create(name, 320 + i % 100, 240, 25)));
    }
    Preferences store;
    store.SetValue(QStringLiteral("VideoFormat"), QStringLiteral("NTSC"));
    store.SetValue(QStringLiteral("CustomFormats"), custom);
    return store.XML(true);
}

void BM_LoadCustomFormats(benchmark::State& state)
{
    const QString text = PreferencesText(int(state.range(0)));
    for (auto _ : state) {
        Preferences store;
        store.SetXML(text);
        VideoFormatRegistry registry;
        registry.SetPreferenceWriter({});
        registry.LoadCustomVideoFormats(Dictionary::ToDictionary(store.Value(QStringLiteral("CustomFormats"))));
        benchmark::DoNotOptimize(registry.CustomCount());
    }
}
BENCHMARK(BM_LoadCustomFormats)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
