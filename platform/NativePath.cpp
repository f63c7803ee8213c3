/*
 * Converts between Linux path bytes and QString. Each byte that does not begin a well-formed UTF-8
 * sequence becomes U+DC00 plus the byte, and Encode turns it back into that byte. Runs of valid
 * UTF-8 go through QString::fromUtf8 and QFile::encodeName. The file helpers pass the encoded
 * bytes to stat, realpath and getcwd so that names with kept bytes stay reachable.
 */
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vy::NativePath {

namespace {

// The kept range is bytes 0x80..0xFF added to 0xDC00. ASCII bytes are always valid UTF-8 and are
// never kept.
constexpr char16_t kFirstKept = 0xDC80;
constexpr char16_t kLastKept = 0xDCFF;

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms, no
// surrogates, nothing past U+10FFFF), 0 when there is none.
int SequenceLength(const unsigned char* at, qsizetype left)
{
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    int length;
    // Some lead bytes narrow the second byte's range. After 0xE0 it starts at 0xA0 (no overlong
    // forms), after 0xED it stops at 0x9F (no surrogates), after 0xF0 it starts at 0x90, and after
    // 0xF4 it stops at 0x8F (nothing past U+10FFFF).
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // Bytes 0x80..0xC1 and 0xF5..0xFF never lead a sequence: they are continuation bytes,
        // overlong two-byte leads, or leads past U+10FFFF.
        return 0;
    }
    // A sequence cut off by the end of the bytes is not well formed, so its lead and then each
    // continuation byte is kept on its own.
    if (left < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if ((at[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsKept(QChar c)
{
    return c.unicode() >= kFirstKept && c.unicode() <= kLastKept;
}

bool Stat(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(Encode(path).constData(), &info) == 0;
}

} // namespace

QString Decode(const QByteArray& bytes)
{
    QString path;
    path.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype start = 0; // of the run of UTF-8 not yet added
    for (qsizetype i = 0; i < size;) {
        const int length = SequenceLength(data + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        // The pending valid run is added before the kept byte to preserve order: "Caf\xE9" gives
        // "Caf" followed by U+DCE9.
        path += QString::fromUtf8(bytes.constData() + start, i - start);
        path += QChar(char16_t(0xDC00 + data[i]));
        start = ++i;
    }
    path += QString::fromUtf8(bytes.constData() + start, size - start);
    return path;
}

QByteArray Encode(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0; // of the run of text not yet added
    // For example, U+10080 is the pair D800 DC80, whose low half lies in the kept range but is
    // part of a real character.
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A kept byte is a lone low surrogate: one after a high surrogate is half of a character.
        if (!IsKept(path.at(i)) || (i > 0 && path.at(i - 1).isHighSurrogate()))
            continue;
        bytes += QFile::encodeName(path.mid(start, i - start));
        // Subtracting 0xDC00 gives back the original byte, 0x80..0xFF.
        bytes += char(path.at(i).unicode() - 0xDC00);
        start = i + 1;
    }
    bytes += QFile::encodeName(path.mid(start));
    return bytes;
}

QString Display(const QString& path)
{
    return QString::fromUtf8(Encode(path));
}

bool ReachableByQt(const QString& path)
{
    // The two encodings differ only where Encode handles a kept character separately.
    return Encode(path) == QFile::encodeName(path);
}

bool Exists(const QString& path)
{
    struct stat info;
    return Stat(path, info);
}

bool IsFolder(const QString& path)
{
    struct stat info;
    return Stat(path, info) && S_ISDIR(info.st_mode);
}

QString Canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    // realpath with a null buffer allocates the result, which the unique_ptr frees. A failure such
    // as nothing being there gives an empty text.
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(Encode(path).constData(), nullptr), &std::free);
    return resolved ? Decode(QByteArray(resolved.get())) : QString();
}

QString Absolute(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    // Without a current folder, the relative path is only cleaned and stays relative.
    if (!current)
        return QDir::cleanPath(path);
    return QDir::cleanPath(Decode(QByteArray(current.get())) + u'/' + path);
}

} // namespace vy::NativePath
