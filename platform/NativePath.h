#pragma once

#include <QByteArray>
#include <QString>

// File paths as the program holds them (QString) and as Linux has them
// (bytes, mostly but not always UTF-8). Qt spells every byte that is not
// UTF-8 as U+FFFD, so a name such as "Caf\xE9" (Latin-1) cannot be reached
// again through Qt, and Qt's own folder listings leave such names out. Here
// each such byte is kept as the lone surrogate U+DC80..U+DCFF (the
// "surrogate escape" of Python), so a path read from the disk names the same
// item when it goes back to the system. For UTF-8 names both ways are exactly
// QFile::decodeName and QFile::encodeName, whatever the locale.
//
// Qt's file classes still spell a kept byte as U+FFFD, so they miss such
// items: the calls that must reach them use these helpers.
namespace vy::NativePath {

QString Decode(const QByteArray& bytes);
QByteArray Encode(const QString& path);

// The path as a person reads it: each kept byte shown as U+FFFD.
QString Display(const QString& path);

// Whether Qt's file classes reach the item: false when the path keeps a byte that is not UTF-8.
bool ReachableByQt(const QString& path);

// Whether there is an item at the path (links followed), and whether it is a folder.
bool Exists(const QString& path);
bool IsFolder(const QString& path);

// The absolute path with links, "." and ".." resolved; empty when nothing is there.
QString Canonical(const QString& path);

// The path made absolute against the current folder (read by its bytes), "."
// and ".." taken out by the text alone. Qt's own absolute paths pass through
// its native form and lose the kept bytes of a relative path.
QString Absolute(const QString& path);

} // namespace vy::NativePath
