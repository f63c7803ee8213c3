/*
 * Wraps event delivery in a try block so any exception goes to the application object's report.
 */
#include "app/VoyentApplication.h"

#include "app/App.h"
#include "app/ErrorReport.h"

namespace vy {

VoyentApplication::VoyentApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

bool VoyentApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // True tells Qt the event was handled; without an application object the exception is
        // dropped.
        return true;
    }
}

void VoyentApplication::ReportCurrentException()
{
    const std::exception_ptr error = std::current_exception();
    const QStringList stack = ErrorReport::CurrentStack();
    if (App* app = App::Instance())
        app->Event_UnhandledException(error, stack);
}

} // namespace vy
