/*
 * Writes UTF-8 text to a device: WriteLine and Write encode, WriteBytes writes and flushes file
 * devices at once, and Fail keeps the first error so every later write is skipped. Commit ends the
 * stream once, finishing, closing or, after a failure, discarding it.
 */
#include "persistence/UberTextOutputStream.h"

#include "persistence/AssertMessages.h"
#include "platform/CheckedFile.h"

#include <QFileDevice>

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
    // A CheckedFile closed unfinished discards itself: the old file stays.
    if (mTOS->isOpen())
        mTOS->close();
}

std::shared_ptr<UberTextOutputStream> UberTextOutputStream::CreateFile(
    const QString& path, QString* errorText, int* errorNumber)
{
    auto file = std::make_shared<CheckedFile>(path);
    if (!file->Open()) {
        if (errorText)
            *errorText = file->ErrorText();
        if (errorNumber)
            *errorNumber = file->ErrorNumber();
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
    // Only the first reason is kept, so ErrorText names the cause rather than a later symptom; an
    // empty reason gets a general text.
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
    // A short write counts as failure; an empty text writes nothing but still reaches the flush
    // below.
    if (!bytes.isEmpty() && mTOS->write(bytes) != bytes.size()) {
        Fail(mTOS->errorString());
        return;
    }
    // Flushing after each write makes a failure show at the write that caused it.
    if (auto* file = qobject_cast<QFileDevice*>(mTOS.get()); file && !file->flush())
        Fail(file->errorString());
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

bool UberTextOutputStream::WriteError() const
{
    if (!HasStream())
        return true;
    return mFailed;
}

bool UberTextOutputStream::Commit()
{
    // Without a device the setup error becomes ErrorText and nothing is marked finished.
    if (!mTOS) {
        Fail(QString::fromLatin1(kNotSetUp));
        return false;
    }
    // A second Commit does nothing and repeats the first outcome.
    if (mFinished)
        return !mFailed;
    mFinished = true;
    if (mFailed) {
        if (mTOS->isOpen())
            mTOS->close(); // a CheckedFile closed unfinished discards itself
        return false;
    }
    // A CheckedFile reports a failed buffered write only when it is finished.
    if (auto* checked = dynamic_cast<CheckedFile*>(mTOS.get())) {
        if (!checked->Finish())
            Fail(checked->ErrorText());
        return !mFailed;
    }
    if (auto* file = qobject_cast<QFileDevice*>(mTOS.get())) {
        if (!file->flush())
            Fail(file->errorString());
        // Closing can still fail after a good flush, so the device error is checked again unless a
        // reason is already kept.
        file->close();
        if (!mFailed && file->error() != QFileDevice::NoError)
            Fail(file->errorString());
        return !mFailed;
    }
    // Any other device, such as a QBuffer, is closed and counts as written.
    mTOS->close();
    return true;
}

} // namespace vy
