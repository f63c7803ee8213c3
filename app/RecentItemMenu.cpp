#include "app/RecentItemMenu.h"

#include "app/MessageDialogs.h"
#include "controls/MessageBoxText.h"
#include "platform/EscapedMenuText.h"
#include "platform/NativePath.h"
#include "project/ProjectFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

namespace vy {

namespace {
const QChar kSeparator(u'\0');

// The widest caption shown. The menu may open on any screen, and the submenu
// opens beside the File menu: half the narrowest screen leaves room for both.
int LongestCaptionWidth()
{
    int narrowest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const int width = screen->availableGeometry().width();
        narrowest = narrowest == 0 ? width : std::min(narrowest, width);
    }
    return narrowest > 0 ? narrowest / 2 : 400;
}
} // namespace

RecentItemMenu::RecentItemMenu(QMenu* submenu, Opener opener, QObject* parent)
    : QObject(parent)
    , mSubmenu(submenu)
    , mOpener(std::move(opener))
{ }

RecentItemMenu::~RecentItemMenu() = default;

int RecentItemMenu::FindLastDotPosition(const QString& text)
{
    const int index = int(text.lastIndexOf(u'.'));
    return index < 0 ? 0 : index + 1;
}

QString RecentItemMenu::GetBaseName(const QString& text)
{
    const int dot = FindLastDotPosition(text);
    return dot < 1 ? text : text.left(dot - 1);
}

QString RecentItemMenu::CaptionFor(const QString& displayName, const QFontMetrics& metrics, int width)
{
    return EscapedMenuText(metrics.elidedText(GetBaseName(displayName), Qt::ElideMiddle, width));
}

RecentItemMenu::EntryPtr RecentItemMenu::MakeEntry(const QString& path)
{
    auto entry = std::make_shared<Entry>();
    if (path.isEmpty())
        return entry;
    const QFileInfo info(path);
    entry->mFolderItem = QDir::cleanPath(info.absoluteFilePath());
    // A name that is not UTF-8 keeps its bytes: the item is reached by them,
    // and shown as a person reads it.
    if (NativePath::Exists(entry->mFolderItem)) {
        entry->mName = NativePath::Display(info.fileName());
        entry->mIsValid = true;
    }
    return entry;
}

bool RecentItemMenu::Equals(const Entry& a, const Entry& b)
{
    if (a.mFolderItem.isEmpty() || b.mFolderItem.isEmpty())
        return false;
    return a.mFolderItem == b.mFolderItem || ProjectFiles::SamePath(a.mFolderItem, b.mFolderItem);
}

void RecentItemMenu::AddItem(const QString& folder)
{
    EntryPtr entry = MakeEntry(folder);
    if (!entry->mIsValid)
        return;
    mRecentItemMenus.prepend(entry);
    for (qsizetype i = mRecentItemMenus.size() - 1; i >= 1; --i)
        if (Equals(*mRecentItemMenus.at(i), *entry))
            mRecentItemMenus.removeAt(i);
    while (mRecentItemMenus.size() > 10)
        mRecentItemMenus.removeLast();
    UpdateMenus();
}

QString RecentItemMenu::ItemsToString() const
{
    QStringList paths;
    // The stored text is UTF-8, which cannot give back a path that keeps other bytes: it stays for the session.
    for (const EntryPtr& entry : mRecentItemMenus)
        if (NativePath::ReachableByQt(entry->mFolderItem))
            paths << entry->mFolderItem;
    return paths.join(kSeparator);
}

void RecentItemMenu::ItemsFromString(const QString& text)
{
    mRecentItemMenus.clear();
    for (const QString& item : text.split(kSeparator)) {
        EntryPtr entry = MakeEntry(item);
        if (entry->mIsValid)
            mRecentItemMenus.append(entry);
    }
    UpdateMenus();
}

void RecentItemMenu::ClearItems()
{
    mRecentItemMenus.clear();
    UpdateMenus();
}

QString RecentItemMenu::GetFolderItem(int index) const
{
    if (index < 0 || index >= mRecentItemMenus.size())
        return {};
    return mRecentItemMenus.at(index)->mFolderItem;
}

void RecentItemMenu::Event_Action(const EntryPtr& entry)
{
    if (!entry->mFolderItem.isEmpty() && NativePath::Exists(entry->mFolderItem)) {
        if (mOpener)
            mOpener(entry->mFolderItem);
        return;
    }
    entry->mIsValid = false;
    RemoveSelf(entry);

    MessageDialogRequest request;
    const QString name
        = entry->mFolderItem.isEmpty() ? QString() : NativePath::Display(QFileInfo(entry->mFolderItem).fileName());
    request.mMessage = QStringLiteral("Voyent Zozovo Vor couldn't find \"%1\".  Would you like to search for it?")
                           .replace(QLatin1String("%1"), name);
    request.mActionCaption = QStringLiteral("Search");
    request.mCancelCaption = QStringLiteral("Don't Search");
    if (ShowMessageDialog(request) == MessageDialogResult::Action && mOpener)
        mOpener(QString());
}

void RecentItemMenu::RemoveSelf(const EntryPtr& entry)
{
    const qsizetype index = mRecentItemMenus.indexOf(entry);
    if (index >= 0)
        mRecentItemMenus.removeAt(index);
    UpdateMenus();
}

void RecentItemMenu::UpdateMenus()
{
    if (!mSubmenu)
        return;
    // An entry's own action may be running this rebuild: delete the old ones later.
    const QList<QAction*> old = mSubmenu->actions();
    for (qsizetype i = old.size() - 1; i >= 0; --i) {
        mSubmenu->removeAction(old.at(i));
        if (old.at(i)->parent() == mSubmenu)
            old.at(i)->deleteLater();
    }
    // The whole path shows in the entry's tooltip, as a shortened name, or
    // the same name in two folders, leaves it open which package an entry is.
    mSubmenu->setToolTipsVisible(true);
    const QFontMetrics metrics = mSubmenu->fontMetrics();
    const int width = LongestCaptionWidth();
    for (const EntryPtr& entry : mRecentItemMenus) {
        auto* action = new QAction(CaptionFor(entry->mName, metrics, width), mSubmenu);
        // Plain text with places to break, so a long path wraps on the screen.
        action->setToolTip(
            Qt::convertFromPlainText(MessageBoxText::Breakable(NativePath::Display(entry->mFolderItem))));
        action->setEnabled(!entry->mFolderItem.isEmpty());
        std::weak_ptr<Entry> weak = entry;
        connect(action, &QAction::triggered, this, [this, weak] {
            if (EntryPtr e = weak.lock())
                Event_Action(e);
        });
        mSubmenu->addAction(action);
    }
    if (!mSubmenu->actions().isEmpty()) {
        mSubmenu->addSeparator();
        auto* clear = new QAction(QStringLiteral("Clear Menu"), mSubmenu);
        connect(clear, &QAction::triggered, this, &RecentItemMenu::ClearItems);
        mSubmenu->addAction(clear);
    }
}

} // namespace vy
