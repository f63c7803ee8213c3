/*
 * Reads and writes a format's name, size and rate as dictionary pairs, answering defaults for
 * missing keys and turning text values into numbers, so records from the preferences of any stored
 * type read alike.
 */
#include "movie/VideoFormat.h"

#include "platform/NumberText.h"
#include "platform/RealToInt.h"

#include <cmath>

namespace vy {

namespace {
const QString kName = QStringLiteral("Name");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kFPS = QStringLiteral("FPS");

// The framework's variant conversion: numbers as they are, text by the number
// at its start.
double VariantToReal(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Val(value.toString());
    default:
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? d : 0.0;
    }
}
} // namespace

// Each pair is copied through SetValue, unknown keys included, so they travel with the record.
VideoFormat::VideoFormat(const Dictionary& source)
{
    for (int i = 0; i < source.Count(); ++i)
        SetValue(source.KeyAt(i), source.ValueAt(i));
}

VideoFormat::VideoFormat(const QString& name, int width, int height, double fps)
{
    SetName(name);
    SetWidth(width);
    SetHeight(height);
    SetFPS(fps);
}

VideoFormatPtr VideoFormat::Create(const QString& name, int width, int height, double fps)
{
    return std::make_shared<VideoFormat>(name, width, height, fps);
}

QString VideoFormat::Name() const
{
    return Value(kName, QStringLiteral("Custom Format")).toString();
}

int VideoFormat::Width() const
{
    // The default is given as text, so it takes the same Val path as a stored string before
    // RealToInt rounds it to int.
    return RealToInt(VariantToReal(Value(kWidth, QStringLiteral("720"))));
}

int VideoFormat::Height() const
{
    return RealToInt(VariantToReal(Value(kHeight, QStringLiteral("480"))));
}

double VideoFormat::FPS() const
{
    return VariantToReal(Value(kFPS, QStringLiteral("30")));
}

void VideoFormat::SetName(const QString& name)
{
    SetValue(kName, name);
}

void VideoFormat::SetWidth(int width)
{
    SetValue(kWidth, width);
}

void VideoFormat::SetHeight(int height)
{
    SetValue(kHeight, height);
}

void VideoFormat::SetFPS(double fps)
{
    SetValue(kFPS, fps);
}

bool VideoFormat::IsValidSize(int width, int height)
{
    // Both bounds are inclusive: 1 and 8192 pass, while 0 and 8193 fail.
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}

bool VideoFormat::IsValidFPS(double fps)
{
    // isfinite rejects infinity, and NaN fails as well, so a bad rate from a file is never valid.
    return std::isfinite(fps) && fps > 0.0 && fps <= kMaxFPS;
}

} // namespace vy
