#pragma once

#include "movie/VideoFormat.h"
#include "platform/Dictionary.h"

#include <QString>
#include <memory>

namespace vy::test {

// The given number of custom video formats as the preferences keep them:
// "Format 0", "Format 1", ..., each 320 + (its number % 100) pixels wide by
// 240 high at 25 frames a second.
inline DictionaryPtr ManyCustomFormats(int count)
{
    auto formats = std::make_shared<Dictionary>();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Format %1").arg(i);
        formats->SetValue(name, Dictionary::FromDictionary(VideoFormat::Create(name, 320 + i % 100, 240, 25)));
    }
    return formats;
}

} // namespace vy::test
