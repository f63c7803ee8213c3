#pragma once

#include <QString>
#include <QTimer>
#include <functional>

namespace vy {

// Shows a finished movie file in the file manager 100 ms after the frame
// loop closed it, once. The preview canvas owns one.
class RevealFileTimer : public QTimer
{
    Q_OBJECT

public:
    explicit RevealFileTimer(QObject* parent = nullptr);

    // The file to show; kept until the next movie replaces it.
    QString mFolderItem;
    // How the file is shown: RevealInFinder unless set. The one switch of
    // the movie widgets for tests, which see what would be shown here
    // instead of asking the desktop's file manager.
    std::function<void(const QString& path)> mRevealer;

    // Starts the 100 ms count again for this file.
    void RevealSoon(const QString& path);
    // Its owner is going: a count under way still ends in the reveal, then
    // the timer deletes itself; an idle timer is deleted now.
    void OutliveOwner();

private:
    void Event_Action();
};

} // namespace vy
