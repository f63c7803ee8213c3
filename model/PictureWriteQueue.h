#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace vy {

// Writes the pictures of a save on a few worker threads while the model goes
// on with the data file, so that thousands of icons are encoded and written
// side by side rather than one after another. While one lives, the pictures
// that PackagePictures::Save writes on this thread inside its folder (a
// save's staging folder, which no one reads before it is synced and switched
// in) come here.
class PictureWriteQueue
{
public:
    explicit PictureWriteQueue(const QString& folder);
    // Waits for the pictures still being written.
    ~PictureWriteQueue();
    PictureWriteQueue(const PictureWriteQueue&) = delete;
    PictureWriteQueue& operator=(const PictureWriteQueue&) = delete;

    // The queue that takes this thread's picture at `path`, or nullptr.
    static PictureWriteQueue* For(const QString& path);

    // Hands the image over to be written as the BMP file at `path`; a link
    // at that name is never written through: the picture fails. False when
    // an earlier picture failed: nothing more is written then.
    bool Write(const QString& path, const QImage& image);

    // Waits until every picture handed over is written. False when one was
    // not; ErrorText then says why in plain words, when the file said.
    bool Finish();
    QString ErrorText() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace vy
