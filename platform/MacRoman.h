#pragma once

#include <QByteArray>
#include <QString>

namespace vy {

// Old project and preference files are Mac Roman; ours are UTF-8.
QString DecodeMacRoman(const QByteArray& bytes);

// The character of one Mac Roman code (0..255); a null QChar outside that range.
QChar MacRomanChar(int code);

// A text file's bytes: UTF-8 when they are valid UTF-8, else Mac Roman.
QString DecodeTextFile(const QByteArray& bytes);

} // namespace vy
