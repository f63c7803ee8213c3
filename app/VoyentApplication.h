#pragma once

#include <QApplication>

namespace vy {

// The Qt application of the program. An exception that leaves an event
// handler is reported by the application object, and the event loop goes on.
class VoyentApplication : public QApplication
{
    Q_OBJECT
public:
    VoyentApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Inside a catch block: hands the exception being handled, with the call
    // stack, to the application object's report.
    static void ReportCurrentException();
};

} // namespace vy
