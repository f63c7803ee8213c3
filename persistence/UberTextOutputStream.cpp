#include "persistence/UberTextOutputStream.h"

#include "persistence/AssertMessages.h"
#include "platform/CheckedFile.h"

#include <QFileDevice>
#include <QSaveFile>

namespace vy {

namespace {
const char* const kNotSetUp = "UberTextOutputStream was not setup properly";
}

UberTextOutputStream::UberTextOutputStream(std::shared_ptr<QIODevice> stream)
    : mTOS(std::move(stream))
{ }

UberTextOutputStream::~UberTextOutputStream()
{
    if (!mTOS)
        return;
    // A save file that was never committed is dropped with the device: the old
    // file stays. QSaveFile must not be closed directly; a CheckedFile closed
    // unfinished discards itself.
    if (qobject_cast<QSaveFile*>(mTOS.get()))
        return;
    if (mTOS->isOpen())
        mTOS->close();
}

std::shared_ptr<UberTextOutputStream> UberTextOutputStream::CreateFile(const QString& path, QString* errorText)
{
    auto file = std::make_shared<CheckedFile>(path);
    if (!file->Open()) {
        if (errorText)
            *errorText = file->ErrorText();
        return nullptr;
    }
    return std::make_shared<UberTextOutputStream>(std::move(file));
}

bool UberTextOutputStream::HasStream() const
{
    return AssertMessages::AssertWithResult(mTOS != nullptr, QString::fromLatin1(kNotSetUp));
}

void UberTextOutputStream::Fail(const QString& why)
{
    if (!mFailed) {
        mFailed = true;
        mErrorText = why.isEmpty() ? QStringLiteral("The file could not be written.") : why;
    }
}

void UberTextOutputStream::WriteBytes(const QByteArray& bytes)
{
    if (mFailed)
        return; // a file with a gap is worthless; the first error is what counts
    if (mFinished) {
        Fail(QStringLiteral("The file was written after it was finished."));
        return;
    }
    auto* checked = dynamic_cast<CheckedFile*>(mTOS.get());
    if (!bytes.isEmpty() && mTOS->write(bytes) != bytes.size()) {
        Fail(checked ? checked->ErrorText() : mTOS->errorString());
        return;
    }
    if (auto* file = qobject_cast<QFileDevice*>(mTOS.get()); file && !file->flush())
        Fail(file->errorString());
    else if (checked && checked->Failed())
        Fail(checked->ErrorText());
}

void UberTextOutputStream::WriteLine(const QString& text)
{
    if (!HasStream())
        return;
    WriteBytes((text + u'\n').toUtf8());
}

void UberTextOutputStream::Write(const QString& text)
{
    if (!HasStream())
        return;
    WriteBytes(text.toUtf8());
}

void UberTextOutputStream::Flush()
{
    if (!HasStream())
        return;
    WriteBytes({});
}

bool UberTextOutputStream::WriteError() const
{
    if (!HasStream())
        return true;
    return mFailed;
}

bool UberTextOutputStream::Commit()
{
    if (!mTOS) {
        Fail(QString::fromLatin1(kNotSetUp));
        return false;
    }
    if (mFinished)
        return !mFailed;
    mFinished = true;
    auto* saveFile = qobject_cast<QSaveFile*>(mTOS.get());
    auto* checked = dynamic_cast<CheckedFile*>(mTOS.get());
    if (mFailed) {
        if (saveFile)
            saveFile->cancelWriting();
        else if (checked)
            checked->Discard();
        else if (mTOS->isOpen())
            mTOS->close();
        return false;
    }
    if (checked) {
        if (!checked->Finish())
            Fail(checked->ErrorText());
        return !mFailed;
    }
    if (saveFile) {
        // commit() alone can report success over a write that failed at close.
        if (!saveFile->flush() || saveFile->error() != QFileDevice::NoError) {
            Fail(saveFile->errorString());
            saveFile->cancelWriting();
        } else if (!saveFile->commit()) {
            Fail(saveFile->errorString());
        }
        return !mFailed;
    }
    if (auto* file = qobject_cast<QFileDevice*>(mTOS.get())) {
        if (!file->flush())
            Fail(file->errorString());
        file->close();
        if (!mFailed && file->error() != QFileDevice::NoError)
            Fail(file->errorString());
        return !mFailed;
    }
    mTOS->close();
    return true;
}

} // namespace vy
