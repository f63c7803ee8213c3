/*
 * Wraps a QSaveFile (Replace) or a QFile (Direct) in a write-only QIODevice that records the first
 * failure of any open, write, flush, sync, size check or commit, and will not let a failed file
 * stand. The calls must come in order: Open, then writes, then Finish. Discard, close or
 * destruction before a successful Finish removes what was written. Each failure's text also goes
 * to a thread-local slot for callers whose writers return only a flag. A thread-local staging
 * folder turns Replace files opened inside it into Direct ones.
 */
#include "platform/CheckedFile.h"

#include "platform/PlatformTestSeams.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vy {

namespace {

// Thread-local, so each thread reads and clears only the failures of its own files.
thread_local QString tLastFailure;
// Held cleaned and ending in "/", so the prefix test in Open matches only paths inside the folder:
// "/a/stage/" does not match "/a/stage2/x".
thread_local QString tUnpublishedFolder;

} // namespace

CheckedFile::CheckedFile(const QString& path, Mode mode)
    : mPath(path)
    , mMode(mode)
{ }

CheckedFile::~CheckedFile()
{
    Discard();
}

// Only the first failure is kept, so later errors that follow from it leave the cause unchanged. A
// nonzero error number is preferred to Qt's text; Qt's text is used only with error 0.
// setErrorString makes QIODevice::errorString show the same cause.
void CheckedFile::Fail(int error, const QString& qtText)
{
    if (mFailed)
        return;
    mFailed = true;
    mErrorNumber = error;
    // Qt's text for a failed flush is "Unknown error": the number says more.
    if (error != 0 || qtText.isEmpty() || qtText == QLatin1String("Unknown error"))
        mErrorText = SystemErrorText(error);
    else
        mErrorText = qtText;
    setErrorString(mErrorText);
    tLastFailure = mErrorText;
}

int CheckedFile::Handle() const
{
    return mFile ? mFile->handle() : -1;
}

// A second call records "opened twice" as the file's failure, so a later Finish on the open file
// also returns false.
bool CheckedFile::Open()
{
    if (mState != State::New) {
        Fail(0, QStringLiteral("The file was opened twice"));
        return false;
    }
    // Inside the staging folder, Replace becomes Direct. mUnpublished makes Finish only start the
    // write-back instead of waiting for a sync.
    if (mMode == Mode::Replace && !tUnpublishedFolder.isEmpty()
        && QDir::cleanPath(QFileInfo(mPath).absoluteFilePath()).startsWith(tUnpublishedFolder)) {
        mMode = Mode::Direct;
        mUnpublished = true;
    }
    if (mMode == Mode::Replace)
        mFile = std::make_unique<QSaveFile>(mPath);
    else
        mFile = std::make_unique<QFile>(mPath);
    // Cleared so that the errno read after a failed open belongs to this call. If it stays 0, Fail
    // uses Qt's text.
    errno = 0;
    const QIODevice::OpenMode how
        = mMode == Mode::Replace ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!mFile->open(how)) {
        Fail(errno, mFile->errorString());
        mFile.reset();
        mState = State::Dropped;
        return false;
    }
    mState = State::Writing;
    // The wrapper opens only after the inner file has opened, so a failed Open leaves isOpen false
    // and no writes reach writeData.
    QIODevice::open(QIODevice::WriteOnly);
    PlatformTestSeams::SaveStepReached("file opened");
    return true;
}

// Write-only: any read reports an error.
qint64 CheckedFile::readData(char*, qint64)
{
    return -1;
}

// allowed is how many bytes the test seam lets through, and injectedError is the error it names
// for the rest.
qint64 CheckedFile::writeData(const char* data, qint64 length)
{
    if (mFailed || !mFile)
        return -1;
    int injectedError = 0;
    const qint64 allowed = PlatformTestSeams::CheckedWriteAllowance(length, injectedError);
    errno = 0;
    const qint64 written = allowed > 0 ? mFile->write(data, allowed) : 0;
    // A short write from the inner file counts as a failure, not as a partial write. Returning -1
    // makes QIODevice::write report an error to the caller.
    if (written < 0 || written < allowed) {
        Fail(errno, mFile->errorString());
        return -1;
    }
    // The furthest position, not the sum of writes, so overwriting after a seek does not count
    // twice. For example, writing 100 bytes, seeking to 0 and writing 10 leaves mEnd at 100, which
    // Finish compares with the file's size.
    mEnd = std::max(mEnd, mFile->pos());
    if (allowed < length) {
        // The injected failure: silent now, like a buffered write, found at Finish.
        Fail(injectedError);
        // Claims the whole length so the caller carries on; the failure is already recorded and
        // surfaces at Finish.
        return length;
    }
    return written;
}

// QIODevice's position moves first. If it rejects the position, the inner file is left where it
// was.
bool CheckedFile::seek(qint64 pos)
{
    if (!mFile || !QIODevice::seek(pos))
        return false;
    if (!mFile->seek(pos)) {
        Fail(errno, mFile->errorString());
        return false;
    }
    return true;
}

qint64 CheckedFile::size() const
{
    return mFile ? mFile->size() : 0;
}

// Outside Writing, Finish only reports: true once committed, false otherwise. A call on a file
// never opened is recorded as a failure. In Replace mode, fsync failing with EINVAL (a file that
// cannot be synced) is not counted as a failure.
bool CheckedFile::Finish()
{
    if (mState != State::Writing) {
        if (mState == State::New)
            Fail(0, QStringLiteral("The file was not opened"));
        return mState == State::Committed;
    }
    PlatformTestSeams::SaveStepReached("file written");
    if (!mFailed) {
        errno = 0;
        if (!mFile->flush())
            Fail(errno, mFile->errorString());
    }
    // The disk starts on it now, while the rest of the folder is written, so
    // that the one sync before publishing has less to wait for.
    if (!mFailed && mUnpublished)
        ::sync_file_range(Handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    // A disk may accept a write and refuse the data when it is synced.
    if (!mFailed && mMode == Mode::Replace && ::fsync(Handle()) != 0 && errno != EINVAL)
        Fail(errno);
    if (!mFailed) {
        struct stat info = {};
        // Only regular files are size-checked. For example, 100 bytes written but an st_size of 96
        // marks the file as written short.
        if (::fstat(Handle(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size != mEnd)
            Fail(0, QStringLiteral("The file was written short"));
    }
    if (!mFailed && mFile->error() != QFileDevice::NoError)
        Fail(0, mFile->errorString());
    if (mFailed) {
        Discard();
        return false;
    }
    // QIODevice::close is called directly because this class's close() would discard the file.
    QIODevice::close();
    errno = 0;
    bool done = false;
    if (mMode == Mode::Replace) {
        auto* saveFile = static_cast<QSaveFile*>(mFile.get());
        done = saveFile->commit();
        if (!done)
            Fail(errno, saveFile->errorString());
    } else {
        mFile->close();
        done = mFile->error() == QFileDevice::NoError;
        if (!done) {
            Fail(errno, mFile->errorString());
            // A Direct file that fails to close is removed, so no partial file stands under the
            // target's name.
            QFile::remove(mPath);
        }
    }
    mFile.reset();
    mState = done ? State::Committed : State::Dropped;
    if (done)
        PlatformTestSeams::SaveStepReached("file committed");
    return done;
}

void CheckedFile::Discard()
{
    // QIODevice::close, not close(), which would call Discard again. Once the state has left
    // Writing, further calls only return.
    if (QIODevice::isOpen())
        QIODevice::close();
    if (mState != State::Writing)
        return;
    mState = State::Dropped;
    if (mMode == Mode::Replace) {
        // The temporary file goes with the QSaveFile; the target is untouched.
        static_cast<QSaveFile*>(mFile.get())->cancelWriting();
        mFile.reset();
    } else {
        mFile->close();
        mFile.reset();
        QFile::remove(mPath);
    }
}

void CheckedFile::close()
{
    Discard();
}

QString CheckedFile::LastFailureText()
{
    return tLastFailure;
}

void CheckedFile::ClearLastFailure()
{
    tLastFailure.clear();
}

void CheckedFile::NoteFailure(int error)
{
    // Sets only the thread's latest failure; no file's own state changes.
    tLastFailure = SystemErrorText(error);
}

void CheckedFile::SetUnpublishedFolder(const QString& folder)
{
    // For example, "/a//stage" is stored as "/a/stage/".
    tUnpublishedFolder = folder.isEmpty() ? QString() : QDir::cleanPath(folder) + QLatin1Char('/');
}

} // namespace vy
