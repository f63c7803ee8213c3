#pragma once

#include "platform/Dictionary.h"

#include <QString>
#include <memory>

namespace vy {

class VideoFormat;
using VideoFormatPtr = std::shared_ptr<VideoFormat>;

// A named frame size and rate, held as dictionary pairs ("Name", "Width",
// "Height", "FPS") so a record goes into the preferences as a plain
// dictionary and comes back from them the same way. Pairs a record does not
// know are kept and copied with it.
class VideoFormat : public Dictionary
{
public:
    // Largest frame side and rate accepted from a file or typed by the user:
    // beyond them a render would allocate gigabytes or never end.
    static constexpr int kMaxFrameSide = 8192;
    static constexpr double kMaxFPS = 240.0;

    VideoFormat() = default;
    // Copies every pair of the source, whatever the keys.
    explicit VideoFormat(const Dictionary& source);
    VideoFormat(const QString& name, int width, int height, double fps);

    static VideoFormatPtr Create(const QString& name, int width, int height, double fps);

    // Missing keys read as "Custom Format", 720, 480 and 30. Values stored as
    // text read as the number at their start.
    QString Name() const;
    int Width() const;
    int Height() const;
    double FPS() const;

    void SetName(const QString& name);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetFPS(double fps);

    // Sizes of 1 to kMaxFrameSide and finite rates above 0 up to kMaxFPS.
    static bool IsValidSize(int width, int height);
    static bool IsValidFPS(double fps);
    bool IsValid() const { return IsValidSize(Width(), Height()) && IsValidFPS(FPS()); }
};

} // namespace vy
