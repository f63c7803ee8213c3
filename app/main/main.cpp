#include "app/App.h"
#include "app/MainWindowProjectWindow.h"
#include "app/ProjectWindow.h"
#include "app/TerminationSignal.h"
#include "app/Version.h"
#include "app/VoyentApplication.h"
#include "controls/FieldDropGuard.h"
#include "editors/LabelEditor.h"
#include "platform/NativePath.h"
#include "window/MainWindow.h"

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
    // A one-line field takes a dropped text only where it holds it as it is.
    vy::FieldDropGuard::Install();

    // A request to end the program quits it like File > Quit.
    vy::TerminationSignal termination;
    QObject::connect(&termination, &vy::TerminationSignal::Received, &app, [&app] { app.Quit(); });

    // What remains of the arguments after Qt's own (taken out of argv in
    // place) are projects to open, a file manager's among them. They are read
    // by their bytes: QCoreApplication::arguments() spells a name that is not
    // UTF-8 with U+FFFD, which names no item.
    QStringList documents;
    for (int i = 1; i < argc; ++i)
        if (argv[i] && *argv[i])
            documents << vy::NativePath::Absolute(vy::NativePath::Decode(QByteArray(argv[i])));
    QTimer::singleShot(0, &app, [&app, documents] {
        app.Event_Open();
        for (const QString& path : documents)
            app.Event_OpenDocument(path);
    });
    return qtApp.exec();
}
