#pragma once

#include <QImage>
#include <QString>

namespace vy::test {

// What ffprobe says about the first video stream of a movie file.
struct ProbeResult
{
    bool ok = false;
    QString codec; // codec_name
    QString codecTag; // codec_tag_string
    QString pixelFormat;
    QString colorSpace;
    int width = 0;
    int height = 0;
    QString rate; // r_frame_rate, e.g. "30000/1001"
    int frames = 0; // counted by decoding
    double duration = 0; // of the stream, seconds
};

ProbeResult ProbeMovie(const QString& path);
// Frame `index` of the movie decoded to RGB, or a null image.
QImage DecodeFrame(const QString& path, int index, int width, int height);
bool HaveFfprobe();

} // namespace vy::test
