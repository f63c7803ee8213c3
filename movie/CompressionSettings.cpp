/*
 * Holds the export codec and its two numeric settings, with per-codec facts kept in one table that
 * every static lookup reads through Info. ToDictionary stores the codec by its table key.
 * FromDictionary starts from the defaults, overlays what it finds and returns the result through
 * Sanitized, so stored values that are out of range come back clamped.
 */
#include "movie/CompressionSettings.h"

#include "platform/NumberText.h"
#include "platform/RealToInt.h"

#include <algorithm>

namespace vy {

namespace {
struct CodecInfo
{
    CompressionSettings::Codec codec;
    const char* key; // stored in the preferences; stable across versions
    const char* name;
    bool usesQuality;
    bool usesKeyFrames;
    bool needsEvenSize; // 4:2:0 chroma needs both sides even
};

// Row order is the order AllCodecs returns, and the first row is Info's fallback.
constexpr CodecInfo kCodecs[] = {
    { CompressionSettings::Codec::H264, "h264", "H.264", true, true, true },
    { CompressionSettings::Codec::HEVC, "hevc", "HEVC (H.265)", true, true, true },
    { CompressionSettings::Codec::ProRes422, "prores", "Apple ProRes 422", true, false, false },
    { CompressionSettings::Codec::MotionJPEG, "mjpeg", "Motion JPEG", true, false, false },
    { CompressionSettings::Codec::PNG, "png", "PNG", false, false, false },
    { CompressionSettings::Codec::Animation, "animation", "Animation", false, true, false },
    { CompressionSettings::Codec::None, "none", "None", false, false, false },
};

const CodecInfo& Info(CompressionSettings::Codec codec)
{
    for (const auto& info : kCodecs)
        if (info.codec == codec)
            return info;
    // A codec value with no row is answered from the H.264 row.
    return kCodecs[0];
}
} // namespace

CompressionSettings CompressionSettings::Uncompressed()
{
    CompressionSettings s;
    s.mCodec = Codec::None;
    return s;
}

QList<CompressionSettings::Codec> CompressionSettings::AllCodecs()
{
    QList<Codec> codecs;
    for (const auto& info : kCodecs)
        codecs.append(info.codec);
    return codecs;
}

QString CompressionSettings::CodecName(Codec codec)
{
    return QString::fromUtf8(Info(codec).name);
}

bool CompressionSettings::CodecCanEncodeSize(Codec codec, int width, int height, QString* why)
{
    // Only codecs flagged needsEvenSize check the size: 721 x 480 is refused for H.264 and HEVC
    // but passes for the rest.
    if (Info(codec).needsEvenSize && (width % 2 != 0 || height % 2 != 0)) {
        if (why)
            *why = QStringLiteral("%1 needs an even frame width and height (this format is %2 x %3).")
                       .arg(CodecName(codec))
                       .arg(width)
                       .arg(height);
        return false;
    }
    return true;
}

bool CompressionSettings::CodecUsesQuality(Codec codec)
{
    return Info(codec).usesQuality;
}

bool CompressionSettings::CodecUsesKeyFrames(Codec codec)
{
    return Info(codec).usesKeyFrames;
}

CompressionSettings CompressionSettings::Sanitized() const
{
    CompressionSettings s = *this;
    s.mQuality = std::clamp(s.mQuality, 0, 100);
    // At least one frame lies between key frames: 0 and negatives become 1, and anything above 600
    // becomes 600.
    s.mKeyFrameInterval = std::clamp(s.mKeyFrameInterval, 1, kMaxKeyFrameInterval);
    return s;
}

DictionaryPtr CompressionSettings::ToDictionary() const
{
    auto dict = std::make_shared<Dictionary>();
    // The stored text is the table key, not the name shown to the user.
    dict->SetValue(QStringLiteral("Codec"), QString::fromLatin1(Info(mCodec).key));
    dict->SetValue(QStringLiteral("Quality"), mQuality);
    dict->SetValue(QStringLiteral("KeyFrameInterval"), mKeyFrameInterval);
    return dict;
}

CompressionSettings CompressionSettings::FromDictionary(const DictionaryPtr& dict)
{
    CompressionSettings s;
    if (!dict)
        return s;
    const QString key = dict->Value(QStringLiteral("Codec")).toString();
    // Case is ignored. A missing or unknown key matches no row and leaves the default H.264.
    for (const auto& info : kCodecs)
        if (key.compare(QLatin1String(info.key), Qt::CaseInsensitive) == 0)
            s.mCodec = info.codec;
    const QVariant quality = dict->Value(QStringLiteral("Quality"));
    if (quality.isValid())
        s.mQuality = RealToInt(Val(quality.toString()));
    const QVariant keys = dict->Value(QStringLiteral("KeyFrameInterval"));
    if (keys.isValid())
        s.mKeyFrameInterval = RealToInt(Val(keys.toString()));
    return s.Sanitized();
}

} // namespace vy
