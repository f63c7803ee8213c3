#pragma once

#include "window/WindowServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vy {

class AppFormatHost;
class LauncherWindow;
class VideoFormatRegistry;
class MainMenuBar;
class ProjectWindow;
class RecentItemMenu;
class WindowMenuItem;

// The application object: the open project windows and the Window menu that
// mirrors them, the shared menus and their application commands, opening
// projects, Open Recent, the preferences, and the report of errors that no
// handler caught. One exists while the program runs; App::Instance() reaches it.
class App : public QObject, public WindowServices
{
    Q_OBJECT
public:
    // Makes a new project window; the application registers, names and shows it.
    using WindowFactory = std::function<std::unique_ptr<ProjectWindow>()>;

    explicit App(WindowFactory factory, QObject* parent = nullptr);
    ~App() override;

    // The one application object; nullptr when none exists.
    static App* Instance();

    // When the event loop starts: preferences, the splash, the first window.
    void Event_Open();
    // When the program quits: saves the preferences (once).
    void Event_Close();
    // File > Quit: closes every project window (each may ask to save, or
    // refuse), then saves the preferences and ends the event loop. False when
    // a window stayed open.
    bool Quit();
    // A project handed over by the desktop or the command line.
    void Event_OpenDocument(const QString& path);
    // An exception that no handler caught: reported, then the program goes on.
    bool Event_UnhandledException(const std::exception_ptr& error, const QStringList& stack);

    // False until the first project window exists after start-up.
    bool mProductUpAndRunning = false;
    bool IsThreaded() const { return mThreaded; }

    // The open project windows in the order they were created.
    QList<ProjectWindow*> MainWindows() const;
    // A new project window: named, listed in the Window menu, shown, and with
    // the default trip layer when asked. nullptr when no window can be made.
    ProjectWindow* HandleNew(bool loadDefaultContent);
    // A project window is closing: its entry and menu item go.
    void RemoveWindow(QWidget* window);
    void RemoveWindow(MainWindow* window) override;
    // The front-most project window, or nullptr.
    ProjectWindow* GetTopMainWindow() const;
    // The registered project window of a widget, or nullptr.
    ProjectWindow* FindWindow(const QWidget* widget) const;
    // The first untitled name that no open project window has.
    QString FindUniqueWindowName() override;
    static QString GetCandidateWindowName(int n);

    // Opens the project at a package folder or data file; empty lets the user
    // choose one. An open package is only brought to the front.
    void HandleOpen(const QString& item);
    // True when another window than the given one has the package open.
    bool IsProjectOpenElsewhere(const QString& folder, const QWidget* except) const override;

    // What a project window asks of the application.
    void AddRecentItem(const QString& packagePath) override;
    void InstallMenuBar(QMainWindow* window, const QList<QPair<QString, MenuHandler>>& handlers) override;
    void UpdateFormatMenuItems() override;
    void VideoFormatChanged(MainWindow* window) override;

    // The video formats: the built-in ones and the user's custom ones.
    VideoFormatRegistry& Formats() override;

    // At start-up: reads the preferences file, the custom formats and Open
    // Recent, and sets the defaults. At quit: stores Open Recent and writes
    // the preferences file; when it cannot, says so and why, and the quit
    // goes on.
    void LoadPreferences();
    void SavePreferences();

    MainMenuBar& MenuBar() const { return *mMenuBar; }
    RecentItemMenu& RecentItems() const { return *mRecentItems; }

    // Switches the windows that use a format to another one.
    void VideoFormatAltered(const QString& oldName, const QString& newName);

    // The error dialog of an unhandled exception, and the dialog itself.
    void HandleException(const QString& code, const QStringList& stack);
    void ShowErrorMessageBox(const QString& message);

    // The application's menu commands, bound to their items by the items'
    // names (AddMenuHandlers).
    bool onAboutVoyentEffect();
    bool onFileNew();
    bool onHelpTheVoyentEffectHelp();
    bool onHelpTheVoyentEffectOnTheWeb();
    bool onFileOpen();
    bool onFormatAddCustomFormat();
    bool onHelpTechSupport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry;

    // Binds each application menu item, by its name, to its command.
    void AddMenuHandlers();
    QString ChooseProject();
    // Alt held with Open: the program's own browser in place of the standard dialog.
    static bool OptionKeyHeld();
    QString BrowseForProject();
    ProjectWindow* GetMainWindowForDocument(bool& created);
    bool IsProjectAlreadyOpen(const QString& item);
    void BringToFront(QWidget* window);
    void InsertNewMenuItem(WindowMenuItem* item);
    void UpdateWindowMenu();
    // The Format menu checks the front project window's format, or nothing
    // while no project window is open.
    void UpdateFormatMenuMarks();
    void UpdateLauncher();
    QList<ProjectWindow*> FrontToBack() const;
    // The custom-format dialog on a format (empty name: a new format).
    void EditCustomFormat(const QString& name);

    WindowFactory mWindowFactory;
    std::unique_ptr<MainMenuBar> mMenuBar;
    std::unique_ptr<RecentItemMenu> mRecentItems;
    std::unique_ptr<VideoFormatRegistry> mCustomVideoFormats;
    std::unique_ptr<AppFormatHost> mFormatHost;
    std::vector<std::unique_ptr<Entry>> mMainWindows;
    // Project windows, front-most first, as the user activates them.
    QList<QPointer<QWidget>> mStacking;
    QPointer<LauncherWindow> mLauncher;
    bool mThreaded = false;
    bool mOpened = false;
    bool mClosed = false;
    bool mQuitting = false;
    bool mQuitPending = false;
};

} // namespace vy
