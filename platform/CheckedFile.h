#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

class QFileDevice;

namespace vy {

// A file being written whose every write counts. Qt's own file classes can
// report success for a file that the disk did not take whole: a buffered
// write that fails at close leaves QSaveFile::commit() returning true over a
// short file, and image writers ignore failed writes. This device remembers
// the first failure of any write, flush or sync, checks the finished file's
// size against what was written, and only then lets the file stand.
//
// Replace: written to a temporary file through QSaveFile; the target is
// replaced only by a complete, synced file (the data file, pictures,
// preferences). Direct: written under its own name (exported frames); a file
// that fails is removed. Inside a folder not yet published (see
// SetUnpublishedFolder) every file is written as Direct.
//
// Destroying or closing it without Finish() discards the file.
class CheckedFile : public QIODevice
{
public:
    enum class Mode { Replace, Direct };

    explicit CheckedFile(const QString& path, Mode mode = Mode::Replace);
    ~CheckedFile() override;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Opens the file for writing. False, with ErrorText, when it cannot be made.
    bool Open();
    // Completes the file. False, with ErrorText, when any write failed or the
    // file is not whole; nothing is then left under the target's name that
    // this file put there.
    bool Finish();
    // Drops the file without letting it stand.
    void Discard();

    bool Failed() const { return mFailed; }
    // The cause in plain words ("The disk is full"), without a full stop.
    QString ErrorText() const { return mErrorText; }
    // The system's error number of the cause; 0 when it had none.
    int ErrorNumber() const { return mErrorNumber; }

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;
    void close() override;

    // The cause of the latest failure of any checked file on this thread, for
    // callers whose writers report only true or false (a picture inside a
    // save). Empty when none failed since ClearLastFailure.
    static QString LastFailureText();
    static void ClearLastFailure();
    // Makes a failed step around such files (a folder for them that could
    // not be made) the latest failure, with the system's error number.
    static void NoteFailure(int error);

    // Files this thread opens inside `folder` (a save's staging folder, which
    // no one reads before it is switched in) go straight under their own
    // names, without a temporary file or a sync each (the disk is only asked
    // to start on each): whoever publishes the folder syncs all of it at once
    // first. An empty folder ends it.
    static void SetUnpublishedFolder(const QString& folder);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    void Fail(int error, const QString& qtText = {});
    int Handle() const;

    QString mPath;
    Mode mMode;
    bool mUnpublished = false;
    std::unique_ptr<QFileDevice> mFile;
    qint64 mEnd = 0; // the furthest byte written
    enum class State { New, Writing, Committed, Dropped };
    State mState = State::New;
    bool mFailed = false;
    QString mErrorText;
    int mErrorNumber = 0;
};

} // namespace vy
