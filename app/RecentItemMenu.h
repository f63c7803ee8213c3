#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QFontMetrics;
class QMenu;

namespace vy {

// File > Open Recent: the project packages opened or saved most recently,
// newest first, at most ten after each addition. The list is the model; the
// submenu is rebuilt from it after every change. Between runs the list
// travels as one text (the "RecentItems" preference): the absolute paths
// joined by the character with code 0. A path that is not UTF-8 is listed for
// the session only, as that text cannot hold it. An entry shows the package's
// name, a long one shortened in the middle, and its tooltip the whole path.
class RecentItemMenu : public QObject
{
    Q_OBJECT
public:
    // Opens a project; an empty path lets the user choose one.
    using Opener = std::function<void(const QString& path)>;

    RecentItemMenu(QMenu* submenu, Opener opener, QObject* parent = nullptr);
    ~RecentItemMenu() override;

    // Adds a package as the newest entry; an older entry of the same package
    // goes, and the list keeps the ten newest. Missing items are ignored.
    void AddItem(const QString& folder);
    QString ItemsToString() const;
    // Replaces the list with the stored text's existing items, in order.
    void ItemsFromString(const QString& text);
    void ClearItems();
    // The package of the entry at an index (0 the newest); empty past the ends.
    QString GetFolderItem(int index) const;
    int Count() const { return int(mRecentItemMenus.size()); }

    // Caption of an entry for a package's display name: the part from the
    // last "." on removed, shortened in the middle to at most `width` pixels
    // in `metrics`, then "&" doubled, so no cut leaves a lone "&".
    static QString CaptionFor(const QString& displayName, const QFontMetrics& metrics, int width);
    // 1-based position of the last "." in the text; 0 when it has none.
    static int FindLastDotPosition(const QString& text);
    static QString GetBaseName(const QString& text);

private:
    struct Entry
    {
        QString mFolderItem;
        bool mIsValid = false;
        // The package's name as a person reads it.
        QString mName;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    static EntryPtr MakeEntry(const QString& path);
    static bool Equals(const Entry& a, const Entry& b);
    void Event_Action(const EntryPtr& entry);
    void RemoveSelf(const EntryPtr& entry);
    void UpdateMenus();

    QPointer<QMenu> mSubmenu;
    Opener mOpener;
    QList<EntryPtr> mRecentItemMenus;
};

} // namespace vy
