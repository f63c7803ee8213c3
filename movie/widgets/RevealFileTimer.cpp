#include "movie/widgets/RevealFileTimer.h"

#include "movie/widgets/RevealInFinder.h"

#include <QCoreApplication>

namespace vy {

RevealFileTimer::RevealFileTimer(QObject* parent)
    : QTimer(parent)
    , mRevealer(&RevealInFinder)
{
    setSingleShot(true);
    setInterval(100);
    // A coarse timer may fire up to 5% early; the reveal waits the full 100 ms.
    setTimerType(Qt::PreciseTimer);
    connect(this, &QTimer::timeout, this, &RevealFileTimer::Event_Action);
}

void RevealFileTimer::RevealSoon(const QString& path)
{
    mFolderItem = path;
    start();
}

void RevealFileTimer::OutliveOwner()
{
    if (!isActive()) {
        delete this;
        return;
    }
    setParent(QCoreApplication::instance());
    // Connected after the reveal, so it runs after it.
    connect(this, &QTimer::timeout, this, &QObject::deleteLater);
}

void RevealFileTimer::Event_Action()
{
    if (!mFolderItem.isEmpty() && mRevealer)
        mRevealer(mFolderItem);
}

} // namespace vy
