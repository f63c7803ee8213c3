#include "model/PictureWriteQueue.h"

#include "persistence/FolderItemExtensions.h"
#include "platform/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <vector>

namespace vy {

namespace {
thread_local PictureWriteQueue* tQueue = nullptr;

// Pictures go to the workers a batch at a time: waking a worker for each
// one costs the saving thread more than the picture does.
constexpr size_t kBatch = 16;
} // namespace

struct PictureWriteQueue::State
{
    struct Picture
    {
        QString path;
        QImage image;
    };

    void HandOver();

    QString folder; // clean, with a closing '/'
    PictureWriteQueue* outer = nullptr;
    std::vector<Picture> batch;
    QThreadPool pool;
    std::atomic<bool> failed { false };
    mutable QMutex mutex;
    QString error;
};

void PictureWriteQueue::State::HandOver()
{
    if (batch.empty())
        return;
    pool.start([this, pictures = std::move(batch)] {
        // Each worker writes as the thread that stages the package does.
        CheckedFile::SetUnpublishedFolder(folder);
        for (const Picture& picture : pictures) {
            if (failed)
                break;
            CheckedFile::ClearLastFailure();
            struct stat info = {};
            const bool link = ::lstat(QFile::encodeName(picture.path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
            if (link || !FolderItemExtensions::SaveAsBMP(picture.path, picture.image)) {
                const QString why = CheckedFile::LastFailureText();
                const QMutexLocker lock(&mutex);
                if (!failed.exchange(true))
                    error = why;
            }
        }
        CheckedFile::SetUnpublishedFolder({});
    });
    batch = {};
    batch.reserve(kBatch);
}

PictureWriteQueue::PictureWriteQueue(const QString& folder)
    : m(std::make_unique<State>())
{
    m->folder = QDir::cleanPath(folder) + QLatin1Char('/');
    // A few threads: they share one disk and one folder, and the machine may have two cores.
    m->pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    m->batch.reserve(kBatch);
    m->outer = tQueue;
    tQueue = this;
}

PictureWriteQueue::~PictureWriteQueue()
{
    m->pool.waitForDone();
    tQueue = m->outer;
}

PictureWriteQueue* PictureWriteQueue::For(const QString& path)
{
    return tQueue && QDir::cleanPath(path).startsWith(tQueue->m->folder) ? tQueue : nullptr;
}

bool PictureWriteQueue::Write(const QString& path, const QImage& image)
{
    if (m->failed)
        return false;
    m->batch.push_back({ path, image });
    if (m->batch.size() >= kBatch)
        m->HandOver();
    return true;
}

bool PictureWriteQueue::Finish()
{
    m->HandOver();
    m->pool.waitForDone();
    return !m->failed;
}

QString PictureWriteQueue::ErrorText() const
{
    const QMutexLocker lock(&m->mutex);
    return m->error;
}

} // namespace vy
