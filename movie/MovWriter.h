#pragma once

#include "movie/CompressionSettings.h"
#include "movie/FrameWriter.h"

#include <memory>

namespace vy {

// A QuickTime movie with one video track, through libavformat/libavcodec.
// Colour conversion and compression run on worker threads behind
// AppendFrame (codecs that compress each frame on its own use several
// encoders at once); the file is written in frame order by one thread.
class MovWriter : public FrameWriter
{
public:
    MovWriter(const QString& path, int width, int height, double fps, const CompressionSettings& settings);
    ~MovWriter() override;

    bool Open() override;
    bool AppendFrame(const QImage& frame) override;
    bool Finish() override;
    void Cancel() override;

    QString ErrorText() const override;
    int ErrorCode() const override;
    QString OutputPath() const override;

    // The track's rate: 24000/1001, 30000/1001 or 60000/1001 for rates within
    // 0.01 of 23.976, 29.97 and 59.94, otherwise the rate as an exact fraction.
    static void ContainerFrameRate(double fps, int& numerator, int& denominator);

    // Whether this system's FFmpeg has the codec's encoder.
    static bool EncoderAvailable(CompressionSettings::Codec codec);

    // Quality 0..100 on the encoders' own scales (lower is better there):
    // the x264/x265 constant rate factor, the JPEG quantiser, the ProRes quantiser.
    static int X26xCrf(int quality);
    static int JpegQScale(int quality);
    static int ProResQuant(int quality);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vy
