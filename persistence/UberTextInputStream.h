#pragma once

#include "persistence/UberReadable.h"

#include <QIODevice>
#include <QString>
#include <memory>

namespace vy {

// Reads the project data file's text: UTF-8, or Mac Roman for an older file
// that is not valid UTF-8. The device is closed when the wrapper goes. A
// wrapper built without a device reports an internal error on every call and
// reads nothing.
class UberTextInputStream : public UberReadable
{
public:
    explicit UberTextInputStream(std::shared_ptr<QIODevice> stream);
    ~UberTextInputStream() override;
    UberTextInputStream(const UberTextInputStream&) = delete;
    UberTextInputStream& operator=(const UberTextInputStream&) = delete;

    // A wrapper reading the file at path; nullptr (and errorText set) when it
    // cannot be opened.
    static std::shared_ptr<UberTextInputStream> OpenFile(const QString& path, QString* errorText = nullptr);

    // True when all text has been read (and without a device).
    bool EndOfFile();
    // Up to count characters of the remaining text.
    QString Read(int count);
    QString ReadAll() override;
    // True when reading the device failed (and without a device).
    bool ReadError();

private:
    bool HasStream() const;
    void Load();

    std::shared_ptr<QIODevice> mTIS;
    QString mText; // the device's whole text, decoded once on first read
    qsizetype mPos = 0;
    bool mLoaded = false;
    bool mReadFailed = false;
};

} // namespace vy
