#pragma once

#include "browser/FolderReader.h"
#include "browser/UberFileType.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateTime;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace vy {

class ActionCancelButtons;
class UberButton;

// The program's own modal "Open" window, beside the standard open dialog. It
// lists one folder at a time (name with a small icon, modification date) and
// returns one chosen item. Items of a registered file type are listed with
// that type's icon and returned when opened, also when they are folders (a
// project package is never entered); other folders are listed to be entered;
// other files are listed only while no type is registered. The user moves
// with the path popup, Back, Forward and Up, the favourites menu and a typed
// path; a folder that cannot be shown (missing, unreadable), or an item
// opened after it was removed, beeps and the reason shows under the list
// until a folder is shown.
class FolderItemBrowser : public QDialog
{
    Q_OBJECT
public:
    // recentProjects: the Open Recent packages, newest first; the favourites
    // menu offers the first five.
    explicit FolderItemBrowser(const QStringList& recentProjects = {}, QWidget* parent = nullptr);
    ~FolderItemBrowser() override;

    // Hidden items (names starting with ".") are listed too while set.
    bool mShowInvisibles = false;

    // Items whose names end in one of the type's extensions become openable,
    // listed with a 16 x 16 icon made from the picture. The first matching
    // type's icon wins.
    void AddRegisteredFileType(const FileType& fileType, const PicturePtr& picture);
    // Shows the start folder, runs the window modally and returns the item
    // chosen with Open, or an empty path when the user cancelled. One use per browser.
    QString AskUserForFolderItem(const QString& startFolder);

    // The folder on show; empty before the first one is shown.
    QString GetCurrentFolder() const;
    // The folders Back and Forward go to, the next one last.
    const QStringList& BackHistory() const { return mFolderStackBack; }
    const QStringList& ForwardHistory() const { return mFolderStackForward; }
    // The date text of the date column at a column width: long from 151
    // pixels, abbreviated from 101, else short. Empty for no date.
    static QString DateText(const QDateTime& date, int columnWidth);

    QTreeWidget* FolderView() const { return mFolderView; }
    ActionCancelButtons* OpenCancelButtons() const { return mOpenCancelButtons; }
    QComboBox* FolderPathPop() const { return mFolderPathPop; }
    QMenu* FavoritesMenu() const { return mFavoritesMenu; }
    UberButton* LastFolderButton() const { return mLastFolderButton; }
    UberButton* NextFolderButton() const { return mNextFolderButton; }
    UberButton* FavoriteFoldersButton() const { return mFavoriteFoldersButton; }
    UberButton* UpFolderButton() const { return mUpFolderButton; }
    // Why the last folder asked for could not be shown; empty once one is.
    QLabel* ReasonLine() const { return mReasonLine; }

    // The user's commands.
    void OpenFolderItem();
    void FolderPathPop_Change(int index);
    void UpFolderButton_Action();
    void LastFolderButton_Action();
    void NextFolderButton_Action();
    void FavoriteFoldersButton_Action();
    void FavoritesMenu_Action(const QString& rowText);
    // An item dropped on the list: the folder that holds it is shown.
    void DropItem(const QString& item);

signals:
    // The system beep sounded: a folder could not be shown.
    void Beeped();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetButtonPictures();
    void FavoritesMenu_Open(const QStringList& recentProjects);
    // whyNone: the reason to show when there is no folder at all (an empty path).
    bool ShowFolder(const QString& folder, bool fromHistory, const QString& whyNone = {});
    void ShowFolderPop(const QString& folder);
    void ShowFolderList(const QList<FolderReader::Item>& items);
    void EnableNavButtons();
    // Back (from the back history to the forward one) or Forward (the other way round).
    void StepThroughHistory(QStringList& from, QStringList& to);
    bool IncludeItemInList(const FolderReader::Item& item) const;
    // By the item's name.
    bool IsRegisteredItem(const QString& name) const;
    const UberFileType* GetItemsRegisteredFileType(const QString& name) const;
    PicturePtr GetItemImage(const FolderReader::Item& item) const;
    QIcon IconOf(const PicturePtr& picture);
    void UpdateDateTexts();
    void SortByColumn(int column);
    // The beep, with the reason under the list.
    void Refuse(const QString& reason);

    QList<UberFileType> mRegisteredTypes;
    QString mSelectedItem;
    QStringList mFolderStackBack;
    QStringList mFolderStackForward;
    PicturePtr mFolderPicture;
    PicturePtr mFilePicture;
    QHash<const Picture*, QIcon> mIcons;
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;

    QTreeWidget* mFolderView = nullptr;
    ActionCancelButtons* mOpenCancelButtons = nullptr;
    QComboBox* mFolderPathPop = nullptr;
    QMenu* mFavoritesMenu = nullptr;
    UberButton* mLastFolderButton = nullptr;
    UberButton* mNextFolderButton = nullptr;
    UberButton* mFavoriteFoldersButton = nullptr;
    UberButton* mUpFolderButton = nullptr;
    QLabel* mReasonLine = nullptr;
};

} // namespace vy
