/*
 * Shows the window that stands in when no project is open: a line of text and New and Open...
 * buttons under the shared menus. The buttons send the same item names through
 * MainMenuBar::Dispatch that the File menu sends. A close request is refused here and passed on as
 * CloseRequested.
 */
#include "app/LauncherWindow.h"

#include "app/MainMenuBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vy {

LauncherWindow::LauncherWindow(MainMenuBar& menuBar, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("LauncherWindow"));
    setWindowTitle(QStringLiteral("Voyent Zozovo Vor"));
    menuBar.InstallOn(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* text = new QLabel(QStringLiteral("No project is open."), central);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    auto* newButton = new QPushButton(QStringLiteral("New"), central);
    auto* openButton = new QPushButton(QStringLiteral("Open..."), central);
    buttons->addStretch();
    buttons->addWidget(newButton);
    buttons->addWidget(openButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    setCentralWidget(central);

    // The buttons run the same commands as File > New and File > Open...
    MainMenuBar* bar = &menuBar;
    // The lambdas keep a raw pointer to the menu bar, so it must outlive this window. Passing this
    // lets a handler bound to this window run before the application's own handler.
    connect(newButton, &QPushButton::clicked, this, [this, bar] { bar->Dispatch(QStringLiteral("FileNew"), this); });
    connect(openButton, &QPushButton::clicked, this, [this, bar] { bar->Dispatch(QStringLiteral("FileOpen"), this); });
    // The default button makes Return start a new project.
    newButton->setDefault(true);
    resize(360, 140);
}

void LauncherWindow::closeEvent(QCloseEvent* event)
{
    // The application decides; with no project window open, closing this quits.
    event->ignore();
    // The event was ignored above, so the window stays open until the application acts on this
    // signal.
    emit CloseRequested();
}

} // namespace vy
