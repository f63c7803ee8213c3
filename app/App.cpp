/*
 * Tracks the program's open project windows and the menus that reflect them. Each window comes
 * from the factory, is wrapped in an Entry with its Window menu item, and is kept both in creation
 * order (mMainWindows) and in front-to-back order (mStacking); the event filter reorders mStacking
 * on every activation. The menu bar, the Open Recent menu and the format registry are owned here
 * and wired in the constructor, so menu commands, recent items and format changes all come back
 * through this object. Event_Open loads the preferences, shows the splash and makes the first
 * window; only after that does the launcher appear when no window is open. Quit closes windows
 * front to back and then Event_Close saves the preferences once.
 */
#include "app/App.h"

#include "app/AppFormatHost.h"
#include "app/AppIcon.h"
#include "app/ErrorReport.h"
#include "app/HelpWindow.h"
#include "app/LauncherWindow.h"
#include "app/MainMenuBar.h"
#include "app/MessageDialogs.h"
#include "app/ProjectOpenDialog.h"
#include "app/ProjectWindow.h"
#include "app/RecentItemMenu.h"
#include "app/SplashWindow.h"
#include "app/WindowMenuItem.h"
#include "browser/FolderItemBrowser.h"
#include "browser/StandardFolders.h"
#include "movie/VideoFormatRegistry.h"
#include "movie/widgets/CustomFormatWindow.h"
#include "persistence/FileTypes.h"
#include "persistence/Prefs.h"
#include "persistence/vyoPrefs.h"
#include "platform/AssertReporter.h"
#include "platform/UserMessage.h"
#include "project/ProjectFiles.h"
#include "project/ProjectPackageWriter.h"
#include "stock/StockPictures.h"
#include "window/WindowManagerState.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace vy {

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that object,
// so destroying an older App does not clear a newer one.
App* gApp = nullptr;
// How long the end of the program waits for the old package of a save to be
// removed; what is left then goes with the next save or opening of the package.
constexpr std::chrono::seconds kRemovalPatienceAtQuit(2);
}

// One registered project window: the wrapper owns the ProjectWindow, and the widget key and menu
// item are what FindWindow and RemoveWindow match and clean up.
struct App::Entry
{
    std::unique_ptr<ProjectWindow> mWindow;
    // The widget's address identifies the window even while it is being destroyed.
    const QWidget* mKey = nullptr;
    // A QPointer, so an item already deleted elsewhere reads as null; RemoveWindow and
    // UpdateWindowMenu test it before use.
    QPointer<WindowMenuItem> mMenuItem;
};

// The menu bar is built first because the recent-items menu is placed in its Open Recent submenu
// and the handlers below look up its items and menus.
App::App(WindowFactory factory, QObject* parent)
    : QObject(parent)
    , mWindowFactory(std::move(factory))
    , mMenuBar(std::make_unique<MainMenuBar>())
    , mCustomVideoFormats(std::make_unique<VideoFormatRegistry>())
    , mFormatHost(std::make_unique<AppFormatHost>(*this))
{
    // Publishes this object for Instance(); a second App would take its place.
    gApp = this;
    // The registry calls back here to rebuild the custom entries of the Format menu and its Edit
    // and Remove submenus.
    mCustomVideoFormats->SetMenuUpdater([this] { UpdateFormatMenuItems(); });
    // A renamed or replaced format moves every window that used the old name onto the new one.
    mCustomVideoFormats->SetFormatAlteredHandler(
        [this](const QString& oldName, const QString& newName) { VideoFormatAltered(oldName, newName); });
    // Choosing an Open Recent entry takes the same HandleOpen path as File > Open, with the path
    // already given.
    mRecentItems = std::make_unique<RecentItemMenu>(
        mMenuBar->FileOpenRecent(), [this](const QString& path) { HandleOpen(path); });
    AddMenuHandlers();
    // Captions and the check mark of the Window menu are refreshed just before it shows, not on
    // every title change.
    if (QMenu* windowMenu = mMenuBar->WindowMenu())
        connect(windowMenu, &QMenu::aboutToShow, this, &App::UpdateWindowMenu);
    if (QMenu* formatMenu = mMenuBar->FormatMenu())
        connect(formatMenu, &QMenu::aboutToShow, this, &App::UpdateFormatMenuMarks);
    // A chosen format toggles its own mark, whether or not a window takes it:
    // once the command has run, the front window's format decides the mark.
    for (const char* format : { "FormatNTSC", "FormatPAL", "Format720p", "Format1080p" })
        if (QAction* item = mMenuBar->Item(QString::fromUtf8(format)))
            connect(item, &QAction::triggered, this, &App::UpdateFormatMenuMarks);
    // Failed internal checks and the plain notices of code without widgets
    // show their message box, and the program goes on.
    SetAssertHandler([](const QString& message) { ShowMessageBox(message); });
    SetUserMessageHandler([](const QString& message) { ShowMessageBox(message); });
    // Project windows reach the application through the WindowServices interface that this object
    // implements.
    SetWindowServices(this);
    // Without an application object there is no quit signal to follow and no window icon to set.
    if (qApp) {
        // Event_Close also runs on a quit that Quit did not start; its mClosed flag keeps the
        // preferences from being saved twice.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
        // Every window, dialogs included, shows the program's icon.
        QApplication::setWindowIcon(AppIcon::Icon());
    }
}

// The global hooks are undone first so no message or failed check reaches a half-destroyed object,
// then the windows go before the menus they use.
App::~App()
{
    SetWindowServices(nullptr);
    SetUserMessageHandler({});
    SetAssertHandler({});
    // A QPointer, so this deletes nothing when the launcher was never made or is already gone.
    delete mLauncher;
    // The widgets are collected before the entries are cleared, because the entries own the
    // ProjectWindows; QPointer turns any widget already deleted with its entry into null.
    QList<QPointer<QWidget>> widgets;
    for (auto& entry : mMainWindows)
        if (QWidget* widget = entry->mWindow->Widget()) {
            // The filter and the destroyed connection are removed so that deleting the widget
            // below does not call RemoveWindow on a list being torn down.
            widget->removeEventFilter(this);
            disconnect(widget, nullptr, this, nullptr);
            widgets << widget;
        }
    mMainWindows.clear();
    for (const QPointer<QWidget>& widget : widgets)
        delete widget.data();
    // The recent-items menu and the registry go before the menu bar whose menus they fill.
    mRecentItems.reset();
    mCustomVideoFormats.reset();
    mMenuBar.reset();
    if (gApp == this)
        gApp = nullptr;
}

App* App::Instance()
{
    return gApp;
}

// Each name must match an item that MainMenuBar knows; FileQuit reports true whatever Quit
// returns.
void App::AddMenuHandlers()
{
    MainMenuBar& bar = *mMenuBar;
    bar.AddMenuHandler(QStringLiteral("AboutVoyentEffect"), [this] { return onAboutVoyentEffect(); });
    bar.AddMenuHandler(QStringLiteral("FileNew"), [this] { return onFileNew(); });
    bar.AddMenuHandler(QStringLiteral("HelpTheVoyentEffectHelp"), [this] { return onHelpTheVoyentEffectHelp(); });
    bar.AddMenuHandler(
        QStringLiteral("HelpTheVoyentEffectOnTheWeb"), [this] { return onHelpTheVoyentEffectOnTheWeb(); });
    bar.AddMenuHandler(QStringLiteral("FileOpen"), [this] { return onFileOpen(); });
    bar.AddMenuHandler(QStringLiteral("FormatAddCustomFormat"), [this] { return onFormatAddCustomFormat(); });
    bar.AddMenuHandler(QStringLiteral("HelpTechSupport"), [this] { return onHelpTechSupport(); });
    bar.AddMenuHandler(QStringLiteral("FileQuit"), [this] {
        Quit();
        return true;
    });
}

// ---- Start-up and quit ------------------------------------------------------

void App::Event_Open()
{
    // Only the first open event runs the start-up.
    if (mOpened)
        return;
    mOpened = true;
    // The launcher stands in when no project window is open, so closing the last window must not
    // end the program; Quit ends it explicitly.
    if (auto* guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        guiApp->setQuitOnLastWindowClosed(false);
    mThreaded = false;
    LoadPreferences();

    // Page 0 at start-up; the About command shows page 1 of the same window.
    SplashWindow* splash = SplashWindow::Instance();
    splash->SetPage(0);
    splash->ShowModal();
    // Quit may have come while the splash was up.
    if (mClosed)
        return;

    // The first window gets the default starting content, and only once it exists may the launcher
    // appear.
    HandleNew(true);
    mProductUpAndRunning = true;
    UpdateLauncher();
}

// Reached from Quit and from the aboutToQuit signal; mClosed makes the second call do nothing.
void App::Event_Close()
{
    if (mClosed)
        return;
    mClosed = true;
    SavePreferences();
    ProjectPackageWriter::WaitForRemovals(kRemovalPatienceAtQuit);
}

// mQuitting stops a re-entrant Quit, for example one started from a window's close handler, from
// running a second pass, and keeps UpdateLauncher from showing the launcher while windows
// disappear.
bool App::Quit()
{
    if (mQuitting)
        return false;
    mQuitting = true;
    // A pending quit from an earlier refusal is dropped; only a refusal by a busy window in this
    // pass sets it again.
    mQuitPending = false;
    bool allClosed = true;
    // FrontToBack returns a copy, so windows that unregister while closing do not disturb the
    // loop.
    for (ProjectWindow* window : FrontToBack()) {
        QWidget* widget = window->Widget();
        if (!widget)
            continue;
        // Read before the close, which may destroy the window.
        const bool busy = window->IsBusy();
        if (!widget->close()) {
            // A window that is rendering stops and closes once its frame loop
            // has unwound; the quit goes on then.
            mQuitPending = busy;
            allClosed = false;
            break;
        }
    }
    mQuitting = false;
    if (!allClosed)
        return false;
    Event_Close();
    if (mLauncher)
        mLauncher->hide();
    // exit, not quit: Qt's quit would offer every window a close once more.
    QCoreApplication::exit(0);
    return true;
}

void App::Event_OpenDocument(const QString& path)
{
    HandleOpen(path);
}

// Always true: the exception counts as handled and the program continues after the dialog.
bool App::Event_UnhandledException(const std::exception_ptr& error, const QStringList& stack)
{
    HandleException(ErrorReport::CodeForException(error), stack);
    return true;
}

// The preferences file is read first because the custom formats and Open Recent come from it; the
// defaults are set last.
void App::LoadPreferences()
{
    Prefs::LoadPreferences();
    mCustomVideoFormats->LoadCustomVideoFormats(Prefs::GetDictionary(QStringLiteral("CustomFormats"), nullptr, false));
    // Open Recent is stored as one string; SavePreferences writes it back the same way.
    mRecentItems->ItemsFromString(Prefs::GetString(QStringLiteral("RecentItems"), QString(), false));
    vyoPrefs::SetDefaultPreferences();
}

void App::SavePreferences()
{
    // Stored just before writing so the file holds the list as it stands at quit.
    Prefs::Set(QStringLiteral("RecentItems"), mRecentItems->ItemsToString());
    QString why;
    // A failed save is reported and does not stop the quit.
    if (!Prefs::SavePreferences(&why))
        ShowMessageBox(QStringLiteral("The preferences could not be saved: %1. Changes made in this session to "
                                      "the custom formats, the Open Recent list and the chosen format are lost.")
                           .arg(why));
}

VideoFormatRegistry& App::Formats()
{
    return *mCustomVideoFormats;
}

// ---- Window registry and Window menu ----------------------------------------

QList<ProjectWindow*> App::MainWindows() const
{
    QList<ProjectWindow*> list;
    for (const auto& entry : mMainWindows)
        list << entry->mWindow.get();
    return list;
}

QString App::GetCandidateWindowName(int n)
{
    // For n of 1 the result is the bare base name; 2 gives the base followed by " 2", and so on.
    const QString base = QStringLiteral("Voyent Zozovo Vorject");
    return n > 1 ? base + u' ' + QString::number(n) : base;
}

QString App::FindUniqueWindowName()
{
    // Tries 1, 2, 3 … and returns the first name no open window has, ignoring case; with the base
    // and the base plus " 2" in use, n = 3 wins. N windows block at most N names, so the loop ends
    // by n = N + 1.
    for (int n = 1;; ++n) {
        const QString candidate = GetCandidateWindowName(n);
        bool taken = false;
        for (const auto& entry : mMainWindows)
            if (entry->mWindow->CoreWindowName().compare(candidate, Qt::CaseInsensitive) == 0) {
                taken = true;
                break;
            }
        if (!taken)
            return candidate;
    }
}

ProjectWindow* App::HandleNew(bool loadDefaultContent)
{
    // Without a factory, or with a factory that yields no widget, nothing is registered.
    if (!mWindowFactory)
        return nullptr;
    std::unique_ptr<ProjectWindow> window = mWindowFactory();
    if (!window || !window->Widget())
        return nullptr;
    // A window with no project folder is one that GetMainWindowForDocument may reuse.
    window->SetProjectFolder(QString());

    QWidget* widget = window->Widget();
    auto entry = std::make_unique<Entry>();
    entry->mWindow = std::move(window);
    entry->mKey = widget;
    ProjectWindow* result = entry->mWindow.get();

    auto* item = new WindowMenuItem(widget, mMenuBar->WindowMenu());
    item->SetCaption(result->Title());
    entry->mMenuItem = item;
    mMainWindows.push_back(std::move(entry));
    // Takes the lowest free shortcut digit.
    InsertNewMenuItem(item);

    // A new window is front-most until another one is activated.
    mStacking.prepend(widget);
    // The filter moves the window to the front on each activation.
    widget->installEventFilter(this);
    // Any deletion of the widget unregisters it; the captured pointer is only compared there,
    // never dereferenced.
    connect(widget, &QObject::destroyed, this, [this, widget] { RemoveWindow(widget); });

    widget->show();
    UpdateLauncher();
    UpdateFormatMenuMarks();
    // The default content is loaded only after the window is registered and shown.
    if (loadDefaultContent)
        result->LoadDefaultStartingPoints();
    return result;
}

// Gives the item the lowest digit from 1 to 9 that no other window item holds, and places it among
// the window items in digit order after the other actions. With two other actions ahead of items
// keyed 1 and 3, n = 2 is free, others is 2, and the item goes at position 1 + 2 = 3, just before
// the item keyed 3.
void App::InsertNewMenuItem(WindowMenuItem* item)
{
    QMenu* menu = mMenuBar->WindowMenu();
    for (int n = 1; n <= 9; ++n) {
        const QString key = QString::number(n);
        int others = 0;
        bool taken = false;
        for (QAction* action : menu->actions()) {
            auto* entry = qobject_cast<WindowMenuItem*>(action);
            if (!entry) {
                ++others;
                continue;
            }
            if (entry != item && entry->CommandKey() == key) {
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        item->SetCommandKey(key);
        const QList<QAction*> actions = menu->actions();
        const int position = (n - 1) + others;
        menu->insertAction(position < actions.size() ? actions.at(position) : nullptr, item);
        return;
    }
    // With all nine digits taken, the item gets no key and goes at the end.
    item->SetCommandKey(QString());
    menu->addAction(item);
}

// May run from the widget's destroyed signal, so the widget is only compared with keys, never
// used.
void App::RemoveWindow(QWidget* window)
{
    if (!window)
        return;
    for (auto it = mMainWindows.begin(); it != mMainWindows.end(); ++it) {
        if ((*it)->mKey != window)
            continue;
        // deleteLater leaves the deletion to the event loop, so no code still on the stack uses a
        // freed item.
        if ((*it)->mMenuItem) {
            mMenuBar->WindowMenu()->removeAction((*it)->mMenuItem);
            (*it)->mMenuItem->deleteLater();
        }
        // The wrapper goes now; the widget itself may still be inside its close.
        std::unique_ptr<Entry> removed = std::move(*it);
        mMainWindows.erase(it);
        break;
    }
    // Runs even when no entry matched; QPointers cleared by deletion are swept out as null.
    mStacking.removeAll(window);
    mStacking.removeAll(nullptr);
    UpdateLauncher();
    UpdateFormatMenuMarks();
    // A quit refused by a busy window resumes here after one turn of the event loop. The flag is
    // tested again then because a Quit in between may have cleared it.
    if (mQuitPending)
        QTimer::singleShot(0, this, [this] {
            if (mQuitPending)
                Quit();
        });
}

// Finds the entry that wraps the given MainWindow and removes it by its key; unknown windows are
// ignored.
void App::RemoveWindow(MainWindow* window)
{
    for (const auto& entry : mMainWindows)
        if (entry->mWindow->Wraps(window)) {
            RemoveWindow(const_cast<QWidget*>(entry->mKey));
            return;
        }
}

void App::AddRecentItem(const QString& packagePath)
{
    mRecentItems->AddItem(packagePath);
}

// Every project window gets the shared menu bar, plus its own handlers for the items it serves.
void App::InstallMenuBar(QMainWindow* window, const QList<QPair<QString, MenuHandler>>& handlers)
{
    mMenuBar->InstallOn(window);
    for (const auto& [name, handler] : handlers)
        mMenuBar->AddWindowMenuHandler(window, name, handler);
}

// Old custom entries are found by the kCustomEntry property in the Format menu; the Edit and
// Remove submenus are emptied entirely. Then each registry entry gets a use, an edit and a remove
// action.
void App::UpdateFormatMenuItems()
{
    static const char* const kCustomEntry = "vyCustomFormatEntry";
    QMenu* formatMenu = mMenuBar->FormatMenu();
    QMenu* editMenu = mMenuBar->FormatEditCustomFormat();
    QMenu* removeMenu = mMenuBar->FormatRemoveCustomFormat();
    // An entry's own action may be running this rebuild: delete the old ones later.
    auto drop = [](QMenu* menu, QAction* action) {
        menu->removeAction(action);
        action->deleteLater();
    };
    for (QAction* action : formatMenu->actions())
        if (action->property(kCustomEntry).toBool())
            drop(formatMenu, action);
    for (QMenu* sub : { editMenu, removeMenu })
        for (QAction* action : sub->actions())
            drop(sub, action);

    // Custom entries are inserted before the first remaining action, so they stand above the
    // built-in ones in registry order; on an empty menu this is null and insertAction appends.
    QAction* firstBuiltIn = formatMenu->actions().value(0);
    for (const VideoFormatPtr& format : mCustomVideoFormats->MenuEntryFormats()) {
        const QString caption = VideoFormatRegistry::MenuCaptionForName(format->Name());
        // Use and Edit capture the name; Remove keeps the record itself to hand back to the
        // registry.
        const QString name = format->Name();

        auto* use = new QAction(caption, formatMenu);
        use->setProperty(kCustomEntry, true);
        use->setCheckable(true);
        // Applies the format to the front window only; with none open it just refreshes the marks.
        connect(use, &QAction::triggered, this, [this, name] {
            if (ProjectWindow* window = GetTopMainWindow())
                window->SetVideoFormat(name);
            UpdateFormatMenuMarks();
        });
        formatMenu->insertAction(firstBuiltIn, use);

        auto* edit = new QAction(caption, editMenu);
        connect(edit, &QAction::triggered, this, [this, name] { EditCustomFormat(name); });
        editMenu->addAction(edit);

        auto* remove = new QAction(caption, removeMenu);
        connect(remove, &QAction::triggered, this,
            [this, format] { mCustomVideoFormats->RemoveFormatEntryChosen(format); });
        removeMenu->addAction(remove);
    }
    UpdateFormatMenuMarks();
}

void App::VideoFormatChanged(MainWindow*)
{
    UpdateFormatMenuMarks();
}

void App::UpdateFormatMenuMarks()
{
    const ProjectWindow* top = GetTopMainWindow();
    mMenuBar->CheckFormatEntry(top ? top->GetVideoFormatName() : QString());
}

// The dialog is given the host adapter and no parent window.
void App::EditCustomFormat(const QString& name)
{
    CustomFormatWindow::AddEditFormat(*mFormatHost, nullptr, name);
}

ProjectWindow* App::FindWindow(const QWidget* widget) const
{
    if (!widget)
        return nullptr;
    for (const auto& entry : mMainWindows)
        if (entry->mKey == widget)
            return entry->mWindow.get();
    return nullptr;
}

// mStacking may hold unregistered widgets or null QPointers; FindWindow skips both.
QList<ProjectWindow*> App::FrontToBack() const
{
    QList<ProjectWindow*> list;
    for (const QPointer<QWidget>& widget : mStacking)
        if (ProjectWindow* window = FindWindow(widget))
            list << window;
    // Windows the stacking list does not know yet stand behind the others.
    for (const auto& entry : mMainWindows)
        if (!list.contains(entry->mWindow.get()))
            list << entry->mWindow.get();
    return list;
}

ProjectWindow* App::GetTopMainWindow() const
{
    const QList<ProjectWindow*> windows = FrontToBack();
    return windows.isEmpty() ? nullptr : windows.first();
}

// Every caption is refreshed, since titles can change without notice here; only the front window's
// item is checked.
void App::UpdateWindowMenu()
{
    const ProjectWindow* top = GetTopMainWindow();
    for (const auto& entry : mMainWindows) {
        if (!entry->mMenuItem)
            continue;
        entry->mMenuItem->SetCaption(entry->mWindow->Title());
        entry->mMenuItem->setChecked(entry->mWindow.get() == top);
    }
}

// Activation of a registered window moves it to the front of mStacking; the event always passes
// on.
bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && FindWindow(widget)) {
            mStacking.removeAll(widget);
            mStacking.prepend(widget);
            UpdateFormatMenuMarks();
        }
    }
    return QObject::eventFilter(watched, event);
}

// mStacking is updated at once rather than left to a later activate event.
void App::BringToFront(QWidget* window)
{
    if (!window)
        return;
    // Back as it was before it was minimized: maximized or full screen stays so.
    WindowManagerState::BringBack(*window);
    mStacking.removeAll(window);
    mStacking.prepend(window);
}

// Never before start-up has finished or during a quit. The launcher is made once, then only shown
// and hidden, and closing it quits.
void App::UpdateLauncher()
{
    if (!mProductUpAndRunning)
        return;
    if (mMainWindows.empty() && !mQuitting) {
        if (!mLauncher) {
            mLauncher = new LauncherWindow(*mMenuBar);
            connect(mLauncher, &LauncherWindow::CloseRequested, this, [this] { Quit(); });
        }
        mLauncher->show();
    } else if (mLauncher) {
        mLauncher->hide();
    }
}

// Names are matched ignoring case.
void App::VideoFormatAltered(const QString& oldName, const QString& newName)
{
    for (ProjectWindow* window : MainWindows())
        if (window->GetVideoFormatName().compare(oldName, Qt::CaseInsensitive) == 0)
            window->SetVideoFormat(newName);
}

// ---- Opening projects ------------------------------------------------------

QString App::ChooseProject()
{
    if (OptionKeyHeld())
        return BrowseForProject();
    return ProjectOpenDialog::AskForProject(QApplication::activeWindow());
}

bool App::OptionKeyHeld()
{
    // The modifiers of the key press or click that chose Open, or those held now.
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers() | QGuiApplication::queryKeyboardModifiers();
    return held.testFlag(Qt::AltModifier);
}

// The browser is seeded with the recent items' folders and knows both project file types.
QString App::BrowseForProject()
{
    QStringList recent;
    for (int index = 0; index < mRecentItems->Count(); ++index)
        recent << mRecentItems->GetFolderItem(index);
    FolderItemBrowser browser(recent, QApplication::activeWindow());
    browser.AddRegisteredFileType(VoyentFileTypes::VoyentEffectProject(), vyop_image());
    browser.AddRegisteredFileType(VoyentFileTypes::VoyentEffectFile(), vyop_image());
    // Many Linux desktops have no desktop folder: start at home then.
    QString start = StandardFolders::Desktop();
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    return browser.AskUserForFolderItem(start);
}

// An empty argument lets the user choose. An already open project is only brought forward.
// Otherwise any leftovers of an interrupted save are cleaned up, the data file is located and
// read, and its root element is cut out. It is then loaded into an empty window or a new one, and
// the folder joins Open Recent.
void App::HandleOpen(const QString& chosen)
{
    const QString item = chosen.isEmpty() ? ChooseProject() : chosen;
    if (item.isEmpty())
        return;
    // Checked before any file work, so an open project is not touched on disk.
    if (IsProjectAlreadyOpen(item))
        return;

    // What an interrupted save left beside the package goes first (and a
    // package it left set aside comes back).
    if (const QFileInfo chosenInfo(item); chosenInfo.isFile())
        ProjectPackageWriter::RemoveStaleStaging(chosenInfo.absolutePath());
    else
        ProjectPackageWriter::RemoveStaleStaging(chosenInfo.absoluteFilePath());

    QString dataFile;
    QString projectFolder;
    if (!ProjectFiles::LocateProject(item, dataFile, projectFolder)) {
        ShowMessageBox(ProjectFiles::MissingDataFileMessage());
        return;
    }
    // The data file of a package that is open elsewhere is the same project.
    if (!projectFolder.isEmpty() && IsProjectAlreadyOpen(projectFolder))
        return;

    QString text;
    QString message;
    if (!ProjectFiles::ReadDataFile(dataFile, projectFolder, text, message)) {
        ShowMessageBox(message);
        return;
    }
    bool found = false;
    // A missing root element is reported, but the text is still handed to the window.
    const QString region = ProjectFiles::CutRootElement(text, found);
    if (!found)
        ShowMessageBox(ProjectFiles::CorruptedFileMessage());

    bool created = false;
    ProjectWindow* window = GetMainWindowForDocument(created);
    if (!window)
        return;
    // A QPointer, since the widget may be destroyed during the open.
    QPointer<QWidget> widget = window->Widget();
    if (!window->HandleOpen(projectFolder, region)) {
        // A window made for this project and left empty is of no use.
        if (created && widget)
            widget->close();
        return;
    }
    // Recorded only while the window is still registered, and under the folder the window reports
    // rather than the item chosen.
    if (widget && FindWindow(widget)) {
        const QString folder = window->GetProjectFolder();
        if (!folder.isEmpty())
            mRecentItems->AddItem(folder);
    }
}

// Reuses the front-most window that is clean, has no project folder and is not busy. created tells
// the caller a new window was made, so it can be closed again if loading fails.
ProjectWindow* App::GetMainWindowForDocument(bool& created)
{
    created = false;
    for (ProjectWindow* window : FrontToBack())
        if (!window->GetDirtyFlag() && window->GetProjectFolder().isEmpty() && !window->IsBusy())
            return window;
    created = true;
    return HandleNew(false);
}

// As a side effect the matching window is brought forward; ProjectFiles::SamePath decides
// equality.
bool App::IsProjectAlreadyOpen(const QString& item)
{
    for (ProjectWindow* window : MainWindows()) {
        if (ProjectFiles::SamePath(window->GetProjectFolder(), item)) {
            BringToFront(window->Widget());
            return true;
        }
    }
    return false;
}

// Brings nothing forward; except lets a window ask without matching itself.
bool App::IsProjectOpenElsewhere(const QString& folder, const QWidget* except) const
{
    for (const auto& entry : mMainWindows)
        if (entry->mWindow->Widget() != except && ProjectFiles::SamePath(entry->mWindow->GetProjectFolder(), folder))
            return true;
    return false;
}

// ---- Error reporting --------------------------------------------------------

void App::HandleException(const QString& code, const QStringList& stack)
{
    ShowErrorMessageBox(ErrorReport::UnhandledExceptionMessage(code, stack));
}

// The alternate button opens a prefilled error-report mail carrying the same message.
void App::ShowErrorMessageBox(const QString& message)
{
    MessageDialogRequest request;
    request.mTitle = ErrorReport::GetAppAndPlatformString();
    request.mMessage = message;
    request.mAlternateCaption = QStringLiteral("Report Error");
    if (ShowMessageDialog(request) == MessageDialogResult::Alternate)
        QDesktopServices::openUrl(ErrorReport::ReportErrorLink(message));
}

// ---- Application menu commands ----------------------------------------------

bool App::onFileNew()
{
    // Returns false, like every command here except Open and Quit.
    HandleNew(true);
    return false;
}

bool App::onFileOpen()
{
    HandleOpen(QString());
    return true;
}

bool App::onAboutVoyentEffect()
{
    // The start-up splash again, on page 1 and shown without blocking.
    SplashWindow* splash = SplashWindow::Instance();
    splash->SetPage(1);
    splash->show();
    splash->raise();
    splash->activateWindow();
    return false;
}

bool App::onHelpTheVoyentEffectHelp()
{
    HelpWindow* help = HelpWindow::Instance();
    help->show();
    help->raise();
    help->activateWindow();
    return false;
}

bool App::onHelpTheVoyentEffectOnTheWeb()
{
    QDesktopServices::openUrl(ErrorReport::ProductWebPage());
    return false;
}

bool App::onHelpTechSupport()
{
    QDesktopServices::openUrl(ErrorReport::TechSupportLink());
    return false;
}

bool App::onFormatAddCustomFormat()
{
    // An empty name opens the dialog on a new format.
    EditCustomFormat(QString());
    return false;
}

} // namespace vy
