#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Reading files whose path comes from outside (a project package, the
// preferences folder): only regular files are read, and only up to a size.
// A FIFO or a device never blocks the program and never fills its memory:
// the file is opened without waiting and checked before anything is read.
namespace vy::RegularFile {

enum class Status {
    Ok,
    Missing, // nothing of that name, or it cannot be opened
    NotRegular, // a folder, FIFO, socket or device
    TooLarge, // larger than the limit
    Failed // reading failed part-way
};

// Opens the file for reading into `file` when it is a regular file of at most
// maxBytes; the file is left closed otherwise.
Status Open(const QString& path, qint64 maxBytes, QFile& file);

// The whole file, when it is a regular file of at most maxBytes.
Status Read(const QString& path, qint64 maxBytes, QByteArray& bytes);

// The reason in plain words, naming the file (empty for Ok).
QString Explain(Status status, const QString& name, qint64 maxBytes);

} // namespace vy::RegularFile
