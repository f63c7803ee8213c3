#include "app/App.h"
#include "editors/LabelEditor.h"
#include "app/MainWindowProjectWindow.h"
#include "window/MainWindow.h"
#include "app/ProjectWindow.h"
#include "app/TerminationSignal.h"
#include "app/Version.h"
#include "app/VoyentApplication.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    vy::VoyentApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Voyent Zozovo Vor"));
    QApplication::setApplicationVersion(vy::GetVersionString());
    QGuiApplication::setDesktopFileName(QStringLiteral("voyent"));

    vy::App app([]() -> std::unique_ptr<vy::ProjectWindow> { return std::make_unique<vy::MainWindowProjectWindow>(); });

    // A click on a label (or Return on its point) opens the floating label editor.
    vy::LabelEditor::Install();

    // A request to end the program quits it like File > Quit.
    vy::TerminationSignal termination;
    QObject::connect(&termination, &vy::TerminationSignal::Received, &app, [&app] { app.Quit(); });

    // What remains of the arguments after Qt's own are projects to open.
    const QStringList documents = QCoreApplication::arguments().mid(1);
    QTimer::singleShot(0, &app, [&app, documents] {
        app.Event_Open();
        for (const QString& path : documents)
            app.Event_OpenDocument(path);
    });
    return qtApp.exec();
}
