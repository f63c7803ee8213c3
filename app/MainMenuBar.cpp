/*
 * Builds the program's menus once and lets every window show them. Each Build*Menu call goes
 * through BuildMenu, which makes named actions and submenus and routes each item's trigger to
 * Triggered. Triggered asks Dispatch to look up a handler by the item's name, first among the
 * active window's handlers and then among the application's. The menus themselves belong to this
 * object, and InstallOn only gives each window a menu bar that lists them.
 */
#include "app/MainMenuBar.h"

#include "movie/VideoFormatRegistry.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace vy {

MainMenuBar::MainMenuBar()
{
    // The build order is the left-to-right order of the menus, since each BuildMenu call appends
    // to mMenus.
    BuildFileMenu();
    BuildEditMenu();
    BuildFormatMenu();
    BuildWindowMenu();
    BuildHelpMenu();
}

// Actions and submenus are children of their menu, so deleting the top menus removes them too.
MainMenuBar::~MainMenuBar()
{
    // The menus have no parent: they are shared by the menu bars of every window.
    qDeleteAll(mMenus);
}

void MainMenuBar::BuildFileMenu()
{
    BuildMenu("FileMenu", "&File",
        {
            { "FileNew", "&New", "Cmd+N", ItemKind::Plain, false },
            { "FileOpen", "Open...", "Cmd+O", ItemKind::Plain, false },
            { "FileOpenRecent", "Open Recent", "", ItemKind::Plain, true },
            { "UntitledItem", "-", "", ItemKind::Plain, false },
            { "FileCloseWindow", "Close", "Cmd+W", ItemKind::Plain, false },
            { "FileSave", "Save", "Cmd+S", ItemKind::Plain, false },
            { "FileSaveAs", "Save As...", "Cmd+Shift+S", ItemKind::Plain, false },
            { "UntitledItem", "-", "", ItemKind::Plain, false },
            { "FileQuit", "Quit", "Cmd+Q", ItemKind::Quit, false },
        });
    // Open with Alt held uses the program's own browser; Alt+Ctrl+O reaches the same item.
    if (QAction* open = Item(QStringLiteral("FileOpen")))
        open->setShortcuts(
            { ShortcutFromText(QStringLiteral("Cmd+O")), ShortcutFromText(QStringLiteral("Option+Cmd+O")) });
}

void MainMenuBar::BuildEditMenu()
{
    BuildMenu("EditMenu", "&Edit",
        {
            { "EditCut", "Cu&t", "Cmd+X", ItemKind::Plain, false },
            { "EditCopy", "&Copy", "Cmd+C", ItemKind::Plain, false },
            { "EditPaste", "&Paste", "Cmd+V", ItemKind::Plain, false },
            { "EditClear", "Cle&ar", "", ItemKind::Plain, false },
            { "UntitledItem", "-", "", ItemKind::Plain, false },
            { "EditLeadInOut", "Options...", "Cmd+L", ItemKind::Plain, false },
        });
}

void MainMenuBar::BuildFormatMenu()
{
    BuildMenu("FormatMenu", "F&ormat",
        {
            { "FormatNTSC", "&NTSC (North America + Japan)", "", ItemKind::Plain, false },
            { "FormatPAL", "&PAL (Europe)", "", ItemKind::Plain, false },
            { "Format720p", "HD &720p (16:9 Widescreen)", "", ItemKind::Plain, false },
            { "Format1080p", "HD &1080p (16:9 Widescreen)", "", ItemKind::Plain, false },
            { "FormatSeparator", "-", "", ItemKind::Plain, false },
            { "FormatAddCustomFormat", "Add Custom Format...", "", ItemKind::Plain, false },
            { "FormatEditCustomFormat", "Edit Custom Format...", "", ItemKind::Plain, true },
            { "FormatRemoveCustomFormat", "Remove Custom Format...", "", ItemKind::Plain, true },
        });
    // The formats carry the check mark of the front window's format; the
    // commands below them never do.
    for (const char* format : { "FormatNTSC", "FormatPAL", "Format720p", "Format1080p" })
        if (QAction* item = Item(QString::fromUtf8(format)))
            item->setCheckable(true);
}

void MainMenuBar::BuildWindowMenu()
{
    // The Window menu starts empty and is filled at run time through WindowMenu().
    BuildMenu("WindowMenu", "Window", {});
}

void MainMenuBar::BuildHelpMenu()
{
    BuildMenu("HelpMenu", "Help",
        {
            { "HelpTheVoyentEffectHelp", "User Guide", "Cmd+?", ItemKind::Plain, false },
            { "HelpTheVoyentEffectOnTheWeb", "Voyent Effect On The Web", "", ItemKind::Prefs, false },
            { "HelpTechSupport", "Email Tech Support...", "", ItemKind::Plain, false },
            { "AboutVoyentEffect", "&About Voyent Effect...", "", ItemKind::Apple, false },
        });
}

void MainMenuBar::BuildMenu(const char* name, const char* text, std::initializer_list<ItemDef> items)
{
    auto* menu = new QMenu(QString::fromUtf8(text));
    menu->setObjectName(QString::fromUtf8(name));
    // Giving the menu action the menu's name lets Item find a top menu by its own name.
    menu->menuAction()->setObjectName(menu->objectName());
    mMenus.append(menu);

    for (const ItemDef& def : items) {
        const QString itemName = QString::fromUtf8(def.mName);
        const QString itemText = QString::fromUtf8(def.mText);
        // A submenu entry gets only a name and a caption. Its kind and shortcut are not used, and
        // it has no trigger of its own, since its contents are added later.
        if (def.mSubmenu) {
            QMenu* sub = menu->addMenu(itemText);
            sub->setObjectName(itemName);
            sub->menuAction()->setObjectName(itemName);
            continue;
        }
        auto* action = new QAction(menu);
        action->setObjectName(itemName);
        // "-" is a separator; a separator keeps no text, which some styles would show.
        if (itemText == QLatin1String("-"))
            action->setSeparator(true);
        else
            action->setText(itemText);
        // An empty shortcut text yields an empty key sequence, so items and separators without a
        // shortcut get none.
        action->setShortcut(ShortcutFromText(QString::fromUtf8(def.mShortcut)));
        switch (def.mKind) {
        case ItemKind::Quit:
            action->setMenuRole(QAction::QuitRole);
            break;
        case ItemKind::Prefs:
            action->setMenuRole(QAction::PreferencesRole);
            break;
        case ItemKind::Apple:
            action->setMenuRole(QAction::AboutRole);
            break;
        case ItemKind::Plain:
            action->setMenuRole(QAction::NoRole);
            break;
        }
        // Only real items are connected. The name is captured by value, so each lambda dispatches
        // its own item's name.
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, itemName] { Triggered(itemName); });
        menu->addAction(action);
    }
}

// Searches menu by menu, left to right. For each menu it tries the menu's own name, then any
// action below it, then any submenu below it. findChild searches all depths, and the first match
// wins.
QAction* MainMenuBar::Item(const QString& name) const
{
    for (QMenu* menu : mMenus) {
        if (menu->objectName() == name)
            return menu->menuAction();
        if (auto* found = menu->findChild<QAction*>(name))
            return found;
        if (auto* sub = menu->findChild<QMenu*>(name))
            return sub->menuAction();
    }
    return nullptr;
}

QMenu* MainMenuBar::Menu(const QString& name) const
{
    for (QMenu* menu : mMenus) {
        if (menu->objectName() == name)
            return menu;
        // Only submenus are searched here; a plain action with the name is not returned.
        if (auto* sub = menu->findChild<QMenu*>(name))
            return sub;
    }
    return nullptr;
}

void MainMenuBar::CheckFormatEntry(const QString& formatName)
{
    QMenu* menu = FormatMenu();
    if (!menu)
        return;
    // Only the format entries are checkable: the commands carry no mark.
    const QList<QAction*> items = menu->actions();
    // Every direct action is cleared first. Clearing one that is not checkable has no effect, and
    // items inside submenus are not touched.
    for (QAction* item : items)
        item->setChecked(false);
    if (formatName.isEmpty())
        return;
    static const char* const builtIns[][2]
        = { { "NTSC", "FormatNTSC" }, { "PAL", "FormatPAL" }, { "720p", "Format720p" }, { "1080p", "Format1080p" } };
    for (const auto& builtIn : builtIns) {
        // Example: "ntsc" equals "NTSC" without regard to case, so FormatNTSC is checked and the
        // function returns. A name that matches a built-in this way never reaches the custom
        // lookup.
        if (formatName.compare(QLatin1String(builtIn[0]), Qt::CaseInsensitive) == 0) {
            for (QAction* item : items)
                if (item->objectName() == QLatin1String(builtIn[1]))
                    item->setChecked(true);
            return;
        }
    }
    // A custom format's entry carries its name as its caption.
    const QString caption = VideoFormatRegistry::MenuCaptionForName(formatName);
    // Only checkable items with the exact caption are marked, so a command with the same text
    // stays unchecked.
    for (QAction* item : items)
        if (item->isCheckable() && item->text() == caption)
            item->setChecked(true);
}

QMenuBar* MainMenuBar::InstallOn(QMainWindow* window)
{
    // The bar is a child of the window and goes with it. The menus are shared, so every window's
    // bar shows the same items.
    auto* bar = new QMenuBar(window);
    for (QMenu* menu : mMenus)
        bar->addMenu(menu);
    window->setMenuBar(bar);
    // Accessibility tools know a menu title by its action alone, made for the
    // first menu bar that showed it: when that bar goes, the titles are made
    // anew for the bars that remain, or no bar's menus could be reached.
    connect(bar, &QObject::destroyed, this, [this] {
        for (QMenu* menu : mMenus)
            if (QAccessibleInterface* item = QAccessible::queryAccessibleInterface(menu->menuAction()))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    });
    return bar;
}

void MainMenuBar::AddMenuHandler(const QString& name, Handler handler)
{
    mAppHandlers.insert(name, std::move(handler));
}

void MainMenuBar::AddWindowMenuHandler(QWidget* window, const QString& name, Handler handler)
{
    if (!window)
        return;
    if (!mWindowHandlers.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { mWindowHandlers.remove(window); });
    mWindowHandlers[window].insert(name, std::move(handler));
}

bool MainMenuBar::Dispatch(const QString& name, QWidget* window)
{
    if (window) {
        // Handlers are kept per top-level window, so a child widget of a project window finds that
        // window's handlers.
        auto it = mWindowHandlers.constFind(window->window());
        if (it != mWindowHandlers.constEnd()) {
            const auto handler = it->value(name);
            // Once the window has a handler for the name, its result is returned as it is. A
            // window handler that returns false does not fall back to the application's handler.
            if (handler)
                return handler();
        }
    }
    const Handler handler = mAppHandlers.value(name);
    return handler ? handler() : false;
}

void MainMenuBar::Triggered(const QString& name)
{
    // When no window of the program is active, activeWindow() is null and only the application's
    // handler can run.
    Dispatch(name, QApplication::activeWindow());
}

QKeySequence MainMenuBar::ShortcutFromText(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Only the whole words "Cmd" and "Option" are replaced. Example: "Option+Cmd+O" splits into
    // Option, Cmd and O, becomes Alt, Ctrl and O, and is read as "Alt+Ctrl+O" in portable text.
    QStringList parts = text.split(u'+');
    for (QString& part : parts) {
        if (part == QLatin1String("Cmd"))
            part = QStringLiteral("Ctrl");
        else if (part == QLatin1String("Option"))
            part = QStringLiteral("Alt");
    }
    return QKeySequence(parts.join(u'+'), QKeySequence::PortableText);
}

} // namespace vy
