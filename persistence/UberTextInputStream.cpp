/*
 * Wraps a readable device and serves its text from a decoded copy: the first Read or ReadAll reads
 * every byte, notes a device error and decodes the lot through DecodeTextFile; later reads slice
 * that copy from mPos.
 */
#include "persistence/UberTextInputStream.h"

#include "persistence/AssertMessages.h"
#include "platform/MacRoman.h"

#include <QFile>

namespace vy {

namespace {
const char* const kNotSetUp = "UberTextInputStream was not setup properly";
}

UberTextInputStream::UberTextInputStream(std::shared_ptr<QIODevice> stream)
    : mTIS(std::move(stream))
{ }

UberTextInputStream::~UberTextInputStream()
{
    if (mTIS && mTIS->isOpen())
        mTIS->close();
}

std::shared_ptr<UberTextInputStream> UberTextInputStream::OpenFile(const QString& path, QString* errorText)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file->errorString();
        return nullptr;
    }
    return std::make_shared<UberTextInputStream>(std::move(file));
}

bool UberTextInputStream::HasStream() const
{
    return AssertMessages::AssertWithResult(mTIS != nullptr, QString::fromLatin1(kNotSetUp));
}

void UberTextInputStream::Load()
{
    if (mLoaded)
        return;
    mLoaded = true;
    // The encoding is only known from the whole file, so it is decoded once.
    const QByteArray bytes = mTIS->readAll();
    // A file device reports its own error; any other device counts as failed when it is no longer
    // readable after readAll.
    if (auto* file = qobject_cast<QFileDevice*>(mTIS.get()); file && file->error() != QFileDevice::NoError)
        mReadFailed = true;
    else if (!mTIS->isReadable())
        mReadFailed = true;
    mText = DecodeTextFile(bytes);
}

bool UberTextInputStream::EndOfFile()
{
    if (!HasStream())
        return true;
    // Before the first read no decoded copy exists, so the device's own position answers.
    if (!mLoaded)
        return mTIS->atEnd();
    return mPos >= mText.size();
}

QString UberTextInputStream::Read(int count)
{
    if (!HasStream())
        return {};
    Load();
    if (count <= 0)
        return {};
    // mid stops at the end of the text, so with 3 characters left Read(10) returns 3 and mPos
    // reaches the end.
    const QString part = mText.mid(mPos, count);
    mPos += part.size();
    return part;
}

QString UberTextInputStream::ReadAll()
{
    if (!HasStream())
        return {};
    Load();
    const QString rest = mText.mid(mPos);
    mPos = mText.size();
    return rest;
}

bool UberTextInputStream::ReadError()
{
    if (!HasStream())
        return true;
    // Set only by the first Read or ReadAll; before either of them this is false.
    return mReadFailed;
}

} // namespace vy
