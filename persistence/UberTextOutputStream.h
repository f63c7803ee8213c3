#pragma once

#include "persistence/UberWriteable.h"

#include <QIODevice>
#include <QString>
#include <memory>

namespace vy {

// Writes the project data file as UTF-8 text, one WriteLine per line ("\n").
//
// Two ways to use it:
// - CreateFile(path): the text goes to a CheckedFile. Nothing reaches `path`
//   until Commit() succeeds and the file is checked whole, so a save can write its pictures first and commit
//   the data file last; dropping the wrapper without Commit() discards what was
//   written and leaves the old file as it was.
// - The constructor with any open device (QFile, QBuffer, ...): plain mode;
//   Commit() flushes and closes it.
//
// Failures are never silent: the first failed write is remembered (WriteError,
// ErrorText), every later write is skipped, and Commit() then fails and
// discards. A wrapper built without a device reports an internal error on
// every call and writes nothing.
class UberTextOutputStream : public UberWriteable
{
public:
    explicit UberTextOutputStream(std::shared_ptr<QIODevice> stream);
    ~UberTextOutputStream() override;
    UberTextOutputStream(const UberTextOutputStream&) = delete;
    UberTextOutputStream& operator=(const UberTextOutputStream&) = delete;

    // A wrapper writing to a CheckedFile for path; nullptr (and errorText and
    // errorNumber set, as CheckedFile has them) when the file cannot be
    // created, e.g. in a folder that cannot be written.
    static std::shared_ptr<UberTextOutputStream> CreateFile(
        const QString& path, QString* errorText = nullptr, int* errorNumber = nullptr);

    // The text, then the line end; flushed at once.
    void WriteLine(const QString& text) override;
    // The text alone; flushed at once.
    void Write(const QString& text) override;

    // True once any write or flush failed (and without a device).
    bool WriteError() const;
    // Why the first failure happened; empty while all is well.
    QString ErrorText() const { return mErrorText; }

    // Finishes the file: for a CheckedFile, replaces the target with the new
    // text; for other devices, flushes and closes. False, with ErrorText, when
    // anything failed; a failed CheckedFile is discarded.
    bool Commit();

private:
    bool HasStream() const;
    void WriteBytes(const QByteArray& bytes);
    void Fail(const QString& why);

    std::shared_ptr<QIODevice> mTOS;
    QString mErrorText;
    bool mFailed = false;
    bool mFinished = false;
};

} // namespace vy
