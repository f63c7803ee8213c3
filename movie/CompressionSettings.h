#pragma once

#include "platform/Dictionary.h"

#include <QList>
#include <QString>

namespace vy {

// The compression of a movie export: codec, quality and key-frame interval,
// as chosen in the Compression Settings dialog and remembered between exports.
class CompressionSettings
{
public:
    enum class Codec {
        H264,
        HEVC,
        ProRes422,
        MotionJPEG,
        PNG,
        Animation,
        None, // uncompressed RGB
    };

    Codec mCodec = Codec::H264;
    // 0 (smallest file) to 100 (best picture).
    int mQuality = 75;
    // A key frame at least every so many frames (inter-frame codecs only).
    int mKeyFrameInterval = 24;

    static constexpr int kMaxKeyFrameInterval = 600;

    // The settings of an export without the dialog: uncompressed RGB.
    static CompressionSettings Uncompressed();

    static QList<Codec> AllCodecs();
    // The name shown to the user ("H.264", "Motion JPEG", ...).
    static QString CodecName(Codec codec);
    // Whether the codec can encode frames of that size; when not, why (for
    // the dialog's note).
    static bool CodecCanEncodeSize(Codec codec, int width, int height, QString* why = nullptr);
    // Whether quality and key frames mean anything for the codec.
    static bool CodecUsesQuality(Codec codec);
    static bool CodecUsesKeyFrames(Codec codec);

    // Values clamped into their ranges.
    CompressionSettings Sanitized() const;

    // Remembered as a small dictionary ("Codec", "Quality", "KeyFrameInterval").
    DictionaryPtr ToDictionary() const;
    static CompressionSettings FromDictionary(const DictionaryPtr& dict);

    bool operator==(const CompressionSettings&) const = default;
};

} // namespace vy
