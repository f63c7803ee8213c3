#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>

namespace vy {

// One entry of the Window menu: stands for one project window, which it
// brings to the front when chosen. Its caption and check mark are renewed
// whenever the menu is about to show.
class WindowMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit WindowMenuItem(QWidget* window, QObject* parent = nullptr);

    // Shows the window's title as it is: an "&" in it is not a mnemonic.
    void SetCaption(const QString& title);

    // "1" to "9", or empty: the digit that chooses the entry with Ctrl.
    QString CommandKey() const { return mCommandKey; }
    void SetCommandKey(const QString& key);

    void Event_Action();

private:
    QPointer<QWidget> mTag;
    QString mCommandKey;
};

} // namespace vy
