#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Voyent Zozovo Vor"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Voyent Zozovo Vor"));
    window.resize(900, 640);
    window.show();
    return app.exec();
}
