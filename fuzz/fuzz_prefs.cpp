// The preferences text: parsed into a store, written back and parsed again
// until it settles, with the custom video formats filed from it as the
// start-up does.
#include "movie/VideoFormatRegistry.h"
#include "persistence/Preferences.h"
#include "platform/MacRoman.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vy;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = DecodeTextFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Preferences store;
    store.SetXML(text);
    // Written and read again, the store settles after one pass (an empty
    // nested dictionary is written as an empty value, which reads as nil),
    // then stays the same.
    Preferences settled;
    settled.SetXML(store.XML(true));
    const QString written = settled.XML(true);
    Preferences again;
    again.SetXML(written);
    const QString rewritten = again.XML(true);
    if (rewritten != written) {
        qsizetype at = 0;
        while (at < written.size() && at < rewritten.size() && written[at] == rewritten[at])
            ++at;
        std::fprintf(stderr, "Written back differently at %lld:\n%s\n----\n%s\n", (long long)at,
            written.mid(at - 80, 200).toUtf8().constData(), rewritten.mid(at - 80, 200).toUtf8().constData());
        std::abort();
    }

    VideoFormatRegistry registry { nullptr };
    const DictionaryPtr stored = Dictionary::ToDictionary(store.Value(QStringLiteral("CustomFormats")));
    registry.LoadCustomVideoFormats(stored);
    for (const VideoFormatPtr& format : registry.MenuEntryFormats())
        if (!format->IsValid() || VideoFormatRegistry::IsBuiltInName(format->Name()))
            std::abort();
    const QString name = registry.UsableFormatName(store.Value(QStringLiteral("VideoFormat")).toString());
    if (!registry.GetNamedVideoFormat(name)->IsValid())
        std::abort();
    return 0;
}
