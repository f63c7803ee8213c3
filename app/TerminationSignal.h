#pragma once

#include <QObject>

class QSocketNotifier;

namespace vy {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that a
// request to end the program quits it the ordinary way (windows asked,
// preferences saved) instead of killing it.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void Received();

private:
    void Drain();

    QSocketNotifier* mNotifier = nullptr;
};

} // namespace vy
