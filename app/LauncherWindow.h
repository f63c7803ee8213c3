#pragma once

#include <QMainWindow>

namespace vy {

class MainMenuBar;

// The small window that carries the menus while no project window is open,
// so New, Open, Open Recent and Quit stay within reach. Closing it quits.
class LauncherWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit LauncherWindow(MainMenuBar& menuBar, QWidget* parent = nullptr);

signals:
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vy
