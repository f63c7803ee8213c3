/*
 * Runs ffprobe and ffmpeg as child processes so tests can inspect written movie files. ProbeMovie
 * reads the first video stream's properties from ffprobe's JSON, and DecodeFrame pulls one frame
 * as raw RGB. Each waits at most 60 seconds. A failure gives a ProbeResult with ok false, or a
 * null image. HaveFfprobe checks that both tools are found.
 */
#include "tests/movie/Probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace vy::test {

bool HaveFfprobe()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

ProbeResult ProbeMovie(const QString& path)
{
    ProbeResult r;
    QProcess p;
    // -count_frames makes ffprobe decode the stream so that nb_read_frames is filled.
    p.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
            QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_streams"),
            QStringLiteral("-of"), QStringLiteral("json"), path });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return r;
    const QJsonArray streams = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("streams").toArray();
    if (streams.isEmpty())
        return r;
    const QJsonObject s = streams.first().toObject();
    r.ok = true;
    r.codec = s.value("codec_name").toString();
    r.codecTag = s.value("codec_tag_string").toString();
    r.pixelFormat = s.value("pix_fmt").toString();
    r.colorSpace = s.value("color_space").toString();
    r.width = s.value("width").toInt();
    r.height = s.value("height").toInt();
    r.rate = s.value("r_frame_rate").toString();
    // ffprobe writes these counts as JSON strings, so they are read as text first.
    r.frames = s.value("nb_read_frames").toString().toInt();
    r.duration = s.value("duration").toString().toDouble();
    return r;
}

QImage DecodeFrame(const QString& path, int index, int width, int height)
{
    QProcess p;
    // The select filter keeps only frame number index; its comma is escaped for the filter syntax.
    // Output stops after one frame and goes to stdout as packed rgb24.
    p.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
            QStringLiteral("select=eq(n\\,%1)").arg(index), QStringLiteral("-frames:v"), QStringLiteral("1"),
            QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
            QStringLiteral("-") });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray bytes = p.readAllStandardOutput();
    if (bytes.size() != qsizetype(width) * height * 3)
        return {};
    QImage image(reinterpret_cast<const uchar*>(bytes.constData()), width, height, width * 3, QImage::Format_RGB888);
    // The QImage only wraps the buffer of bytes, which dies on return, so a deep copy is returned.
    return image.copy();
}

} // namespace vy::test
