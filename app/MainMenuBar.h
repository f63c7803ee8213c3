#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace vy {

// The one menu definition of the program: File, Edit, Format, Window and Help
// with their fixed items, each item named. Every window shows the same menus
// in a menu bar of its own, so entries added at run time (Open Recent, Window,
// custom formats) appear everywhere. Commands reach handlers bound to the
// item's name: the active window's own handler first, else the application's.
class MainMenuBar : public QObject
{
    Q_OBJECT
public:
    // A command handler; true when it handled the command.
    using Handler = std::function<bool()>;

    MainMenuBar();
    ~MainMenuBar() override;

    // The menus, left to right.
    const QList<QMenu*>& Menus() const { return mMenus; }
    // A menu or an item of any depth by its name; nullptr when none has it.
    QAction* Item(const QString& name) const;
    // A menu or submenu by its name; nullptr when none has it.
    QMenu* Menu(const QString& name) const;

    // The places other code fills at run time.
    QMenu* WindowMenu() const { return Menu(QStringLiteral("WindowMenu")); }
    QMenu* FormatMenu() const { return Menu(QStringLiteral("FormatMenu")); }
    QMenu* FormatEditCustomFormat() const { return Menu(QStringLiteral("FormatEditCustomFormat")); }
    QMenu* FormatRemoveCustomFormat() const { return Menu(QStringLiteral("FormatRemoveCustomFormat")); }
    QMenu* FileOpenRecent() const { return Menu(QStringLiteral("FileOpenRecent")); }

    // Checks the Format menu's entry of the named format and no other: a
    // built-in format's item (the name compared without regard to letter
    // case), else the custom entry whose caption is the name. An empty name
    // checks nothing.
    void CheckFormatEntry(const QString& formatName);

    // Gives a window its own menu bar showing the shared menus.
    QMenuBar* InstallOn(QMainWindow* window);

    // Binds the application's handler of an item name.
    void AddMenuHandler(const QString& name, Handler handler);
    // Binds a window's handler of an item name, for as long as the window lives.
    void AddWindowMenuHandler(QWidget* window, const QString& name, Handler handler);

    // Runs the command of an item name: the window's handler when it has one,
    // else the application's. False when nothing handled it.
    bool Dispatch(const QString& name, QWidget* window);

    // "Cmd+Shift+S" as a key sequence: Command becomes Ctrl, Option becomes Alt.
    static QKeySequence ShortcutFromText(const QString& text);

private:
    enum class ItemKind { Plain, Quit, Prefs, Apple };
    struct ItemDef
    {
        const char* mName;
        const char* mText;
        const char* mShortcut;
        ItemKind mKind;
        bool mSubmenu;
    };

    void BuildFileMenu();
    void BuildEditMenu();
    void BuildFormatMenu();
    void BuildWindowMenu();
    void BuildHelpMenu();
    void BuildMenu(const char* name, const char* text, std::initializer_list<ItemDef> items);
    void Triggered(const QString& name);

    QList<QMenu*> mMenus;
    QHash<QString, Handler> mAppHandlers;
    QHash<QWidget*, QHash<QString, Handler>> mWindowHandlers;
};

} // namespace vy
