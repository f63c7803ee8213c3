/*
 * A modal Open dialog that lists one folder's items in a sortable two-column list and returns the
 * path of the registered file the user opens. ShowFolder is the single way a folder comes on show:
 * it checks and reads the folder first, and only on success records history, rebuilds the path
 * popup (item 0 the folder itself, then each parent up to the root) and the list, and updates the
 * navigation buttons. Popup item 0 is the state the rest reads as the current folder, while two
 * stacks hold the back and forward history. The favorites menu, drops, double clicks, the popup
 * and the up, back and next buttons all end in ShowFolder. Failures go through Refuse, and
 * AskUserForFolderItem returns mSelectedItem, which is set only when an existing registered item
 * is opened and is cleared on Cancel.
 */
#include "browser/FolderItemBrowser.h"

#include "browser/FolderReader.h"
#include "browser/FullPathWindow.h"
#include "browser/PlatformError.h"
#include "browser/StandardFolders.h"
#include "browser/UberButton.h"
#include "controls/ActionCancelButtons.h"
#include "platform/EscapedMenuText.h"
#include "platform/NativePath.h"
#include "platform/SystemErrorText.h"
#include "platform/UserMessage.h"
#include "stock/StockPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace vy {

namespace {

// Column 0 keeps the row's full path under kItemRole; column 1 keeps the modification time under
// kDateRole, which sorting and the re-formatting of dates after a column resize both read back.
constexpr int kItemRole = Qt::UserRole;
constexpr int kDateRole = Qt::UserRole + 1;
constexpr int kFolderRole = Qt::UserRole + 2; // listed as a folder (or a link to one)
// 120 pixels falls in DateText's 101–150 range, so a new window shows the abbreviated long date
// form.
constexpr int kDateColumnWidth = 120;
constexpr int kRowHeight = 20;
// At most five recent projects join the favorites menu, fewer when an empty path comes first.
constexpr int kMostRecentProjects = 5;

// The window's size as laid out; controls keep their distances to the edges they are locked to.
constexpr int kLayoutWidth = 406;
constexpr int kLayoutHeight = 300;
// The reason line: under the list, left of the Cancel and Open buttons.
const QRect kReasonLine(20, 250, 208, 46);

// FavoritesMenu_Action dispatches by comparing the chosen row's text with these same strings, case
// aside, so the menu rows and the dispatch stay in step.
const QString kDocuments = QStringLiteral("Documents");
const QString kSharedDocuments = QStringLiteral("Shared Documents");
const QString kFavorites = QStringLiteral("Favorites");
const QString kDesktop = QStringLiteral("Desktop");
const QString kGoToFolder = QStringLiteral("Go to Folder\u2026");

// A list row that sorts its date column by time (a row without a date first)
// and its name column by text, letter case aside.
class FolderRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // With no tree, rows sort by name. In column 1, a row without a date is less than one with a
    // date, and two rows without dates are equal (neither is less). Any other column sorts by
    // name: case-insensitive first, then a case-sensitive tie-break, so "a" and "A" keep a fixed
    // order.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 1) {
            const QDateTime mine = data(1, kDateRole).toDateTime();
            const QDateTime theirs = other.data(1, kDateRole).toDateTime();
            if (!mine.isValid() || !theirs.isValid())
                return !mine.isValid() && theirs.isValid();
            return mine < theirs;
        }
        const int order = text(0).compare(other.text(0), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text(0) < other.text(0);
    }
};

// Paths here are absolute and clean, and may keep bytes that are not UTF-8,
// which Qt's file classes would lose: names and parents are cut from the text.
QString NameOf(const QString& path)
{
    // With no slash, lastIndexOf gives -1 and the whole text is the name; for "/" the name is
    // empty.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The display name of a folder in the path popup: its name, "/" for the root.
QString DisplayName(const QString& folder)
{
    // The root's name is empty, so "/" itself is shown.
    const QString name = NameOf(folder);
    return NativePath::Display(name.isEmpty() ? folder : name);
}

// An empty result for the root or an empty path ends ShowFolderPop's walk. For example, "/Users/a"
// gives "/Users", and "/Users" (slash at 0) gives "/".
QString ParentFolder(const QString& folder)
{
    if (folder == QLatin1String("/") || folder.isEmpty())
        return {};
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// The long date form with its day and month names shortened.
QString AbbreviatedDate(const QLocale& locale, const QDate& date)
{
    // The pattern itself is edited, so a locale pattern like "dddd, MMMM d, yyyy" becomes "ddd,
    // MMM d, yyyy" before formatting.
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format);
}

} // namespace

// CreateControls must run before FavoritesMenu_Open and SetButtonPictures, which fill the menu and
// the buttons it makes.
FolderItemBrowser::FolderItemBrowser(const QStringList& recentProjects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    // Row icons of folders and of other files that are of no registered type.
    mFolderPicture = UberFileType::MakeListIcon(mac_folder_image(), mac_folder_mask());
    mFilePicture = UberFileType::MakeListIcon(file_image(), file_mask());

    setWindowTitle(QStringLiteral("Open"));
    setModal(true);
    resize(kLayoutWidth, kLayoutHeight);
    setMinimumSize(293, 157);
    setMaximumSize(32000, 32000);
    CreateControls();
    FavoritesMenu_Open(recentProjects);
    SetButtonPictures();
}

FolderItemBrowser::~FolderItemBrowser() = default;

void FolderItemBrowser::CreateControls()
{
    // These positions assume the kLayoutWidth × kLayoutHeight window; resizeEvent adds the growth
    // to the same numbers, so a change here must be made there too.
    mFolderView = new QTreeWidget(this);
    mFolderView->setGeometry(20, 43, 366, 203);
    mFolderView->setColumnCount(2);
    mFolderView->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Date Modified") });
    mFolderView->setRootIsDecorated(false);
    mFolderView->setItemsExpandable(false);
    mFolderView->setSelectionMode(QAbstractItemView::SingleSelection);
    mFolderView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mFolderView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mFolderView->setDragEnabled(false);
    mFolderView->setIconSize(QSize(16, 16));
    mFolderView->setUniformRowHeights(true);
    QHeaderView* header = mFolderView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Interactive);
    header->resizeSection(1, kDateColumnWidth);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    QFont small = header->font();
    // The header font is two points smaller but not below 6; the reason line reuses it.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
    header->setFont(small);
    // Dropped files show the folder that holds them.
    mFolderView->setAcceptDrops(true);
    mFolderView->viewport()->setAcceptDrops(true);
    // Drag and drop events arrive at the viewport, not the tree, so the filter watches the
    // viewport.
    mFolderView->viewport()->installEventFilter(this);
    connect(mFolderView, &QTreeWidget::itemDoubleClicked, this, [this] { OpenFolderItem(); });
    connect(header, &QHeaderView::sectionClicked, this, &FolderItemBrowser::SortByColumn);
    // Only column 1's width changes which date form DateText picks.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (column == 1)
            UpdateDateTexts();
    });

    mOpenCancelButtons = new ActionCancelButtons(this);
    mOpenCancelButtons->move(108, 258);
    mOpenCancelButtons->ActionButton()->setText(QStringLiteral("Open"));
    connect(mOpenCancelButtons, &ActionCancelButtons::Open, this,
        [this] { mOpenCancelButtons->ActionButton()->setText(QStringLiteral("Open")); });
    connect(mOpenCancelButtons, &ActionCancelButtons::ActionButtonPressed, this, &FolderItemBrowser::OpenFolderItem);
    // Clearing the selection makes AskUserForFolderItem return an empty path.
    connect(mOpenCancelButtons, &ActionCancelButtons::CancelButtonPressed, this, [this] {
        mSelectedItem.clear();
        reject();
    });

    mFolderPathPop = new QComboBox(this);
    mFolderPathPop->setGeometry(93, 11, 260, 20);
    // Item 0 is the folder on show; choosing any other entry moves to that ancestor.
    connect(mFolderPathPop, &QComboBox::activated, this, &FolderItemBrowser::FolderPathPop_Change);

    mFavoritesMenu = new QMenu(this);
    connect(mFavoritesMenu, &QMenu::triggered, this, [this](QAction* action) {
        // A recent project's row keeps its path beside its shown text, in which each "&" is doubled.
        FavoritesMenu_Action(action->data().isValid() ? action->data().toString() : action->text());
    });
    // The button took the press that opened the menu; the release went to the menu.
    connect(mFavoritesMenu, &QMenu::aboutToHide, this, [this] { mFavoriteFoldersButton->Activate(); });

    // Every button sits 21 pixels square on the top row; only the favorites button acts on press,
    // so its menu opens as the mouse goes down.
    const auto makeButton = [this](int left, const QString& help, bool onMouseDown) {
        auto* button = new UberButton(this);
        button->setGeometry(left, 11, 21, 21);
        button->setToolTip(help);
        button->setAccessibleName(help);
        button->mActionOnMouseDown = onMouseDown;
        return button;
    };
    mLastFolderButton = makeButton(20, QStringLiteral("Previous Folder"), false);
    mNextFolderButton = makeButton(41, QStringLiteral("Next Folder"), false);
    mFavoriteFoldersButton = makeButton(67, QStringLiteral("Favorite Folders"), true);
    mUpFolderButton = makeButton(365, QStringLiteral("Up One Folder"), false);
    connect(mLastFolderButton, &UberButton::Action, this, &FolderItemBrowser::LastFolderButton_Action);
    connect(mNextFolderButton, &UberButton::Action, this, &FolderItemBrowser::NextFolderButton_Action);
    connect(mFavoriteFoldersButton, &UberButton::Action, this, &FolderItemBrowser::FavoriteFoldersButton_Action);
    connect(mUpFolderButton, &UberButton::Action, this, &FolderItemBrowser::UpFolderButton_Action);

    // The bell is silent on many desktops: a folder that cannot be shown says why here.
    mReasonLine = new QLabel(this);
    // It names folders: shown as they are, never as markup.
    mReasonLine->setTextFormat(Qt::PlainText);
    mReasonLine->setGeometry(kReasonLine);
    mReasonLine->setWordWrap(true);
    mReasonLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mReasonLine->setFont(small);

    setTabOrder(mFolderView, mOpenCancelButtons->ActionButton());
    setTabOrder(mOpenCancelButtons->ActionButton(), mOpenCancelButtons->CancelButton());
    setTabOrder(mOpenCancelButtons->CancelButton(), mFolderPathPop);
    mFolderView->setFocus();
}

void FolderItemBrowser::SetButtonPictures()
{
    // The button first shows its normal picture; the other three are kept for its states.
    const auto set = [](UberButton* button, PicturePtr normal, PicturePtr over, PicturePtr down, PicturePtr disabled) {
        button->mImage = std::move(normal);
        button->mOverImage = std::move(over);
        button->mDownImage = std::move(down);
        button->mDisabledImage = std::move(disabled);
        button->SetBackdrop(button->mImage);
    };
    set(mLastFolderButton, left_arrow(), left_arrow_over(), left_arrow_down(), left_arrow_disabled());
    set(mNextFolderButton, right_arrow(), right_arrow_over(), right_arrow_down(), right_arrow_disabled());
    set(mFavoriteFoldersButton, favs_heart(), favs_heart_over(), favs_heart_down(), favs_heart_disabled());
    set(mUpFolderButton, up_arrow(), up_arrow_over(), up_arrow_down(), up_arrow_disabled());
}

void FolderItemBrowser::FavoritesMenu_Open(const QStringList& recentProjects)
{
    // The fixed rows come first; a separator precedes the recent projects only when the first one
    // is not empty.
    for (const QString& row : { kDocuments, kSharedDocuments, kFavorites, kDesktop, kGoToFolder })
        mFavoritesMenu->addAction(row);
    for (int index = 0; index < std::min(kMostRecentProjects, int(recentProjects.size())); ++index) {
        const QString& project = recentProjects.at(index);
        if (project.isEmpty())
            break;
        if (index == 0)
            mFavoritesMenu->addSeparator();
        // The shown text escapes "&" while the data keeps the raw path, which the triggered
        // handler prefers over the text.
        mFavoritesMenu->addAction(EscapedMenuText(project))->setData(project);
    }
}

// ---- Registering and matching ------------------------------------------------

void FolderItemBrowser::AddRegisteredFileType(const FileType& fileType, const PicturePtr& picture)
{
    // Lookups return the first type that matches, so registration order decides between
    // overlapping types.
    mRegisteredTypes.append(UberFileType(fileType, picture));
}

const UberFileType* FolderItemBrowser::GetItemsRegisteredFileType(const QString& name) const
{
    for (const UberFileType& type : mRegisteredTypes)
        if (type.Matches(name))
            return &type;
    return nullptr;
}

bool FolderItemBrowser::IsRegisteredItem(const QString& name) const
{
    return GetItemsRegisteredFileType(name) != nullptr;
}

// Names starting with "." are hidden unless mShowInvisibles. With no registered types, everything
// else is listed; otherwise only registered names and folders are listed.
bool FolderItemBrowser::IncludeItemInList(const FolderReader::Item& item) const
{
    if (!mShowInvisibles && item.mName.startsWith(u'.'))
        return false;
    if (mRegisteredTypes.isEmpty())
        return true;
    return IsRegisteredItem(item.mName) || item.mFolder;
}

PicturePtr FolderItemBrowser::GetItemImage(const FolderReader::Item& item) const
{
    // A link whose target is gone is shown as a plain file, whatever its name.
    if (item.mLink && !item.mExists)
        return mFilePicture;
    // A registered type's picture wins over the folder picture, so a folder whose name matches a
    // type shows that type's picture.
    if (const UberFileType* type = GetItemsRegisteredFileType(item.mName))
        return type->GetImage();
    return item.mFolder ? mFolderPicture : mFilePicture;
}

// Icons are cached by the picture's address, so each shared picture becomes a pixmap once and is
// reused by every row and every folder shown after.
QIcon FolderItemBrowser::IconOf(const PicturePtr& picture)
{
    if (!picture)
        return {};
    auto it = mIcons.constFind(picture.get());
    if (it == mIcons.constEnd())
        it = mIcons.insert(picture.get(), QIcon(picture->ToPixmap()));
    return *it;
}

// ---- Showing a folder ----------------------------------------------------------

QString FolderItemBrowser::GetCurrentFolder() const
{
    // This is empty until a first folder has been shown.
    return mFolderPathPop->count() > 0 ? mFolderPathPop->itemData(0).toString() : QString();
}

bool FolderItemBrowser::ShowFolder(const QString& folder, bool fromHistory, const QString& whyNone)
{
    // Cleaning normalises the path, for example "/a/b/../c/" becomes "/a/c". An empty or relative
    // path is refused with the caller's whyNone.
    const QString path = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        Refuse(whyNone);
        return false;
    }
    if (!NativePath::IsFolder(path)) {
        Refuse((NativePath::Exists(path) ? QStringLiteral("\"%1\" is not a folder.")
                                         : QStringLiteral("The folder \"%1\" doesn't exist."))
                   .arg(DisplayName(path)));
        return false;
    }
    // Read first: a folder that cannot be listed changes nothing.
    QList<FolderReader::Item> items;
    // The folder is read before anything changes, so a read failure leaves the list, the popup and
    // the history as they were.
    try {
        items = FolderReader::ReadItems(path);
    } catch (const PlatformError& error) {
        Refuse(QStringLiteral("Couldn't open the folder \"%1\": %2.")
                   .arg(DisplayName(path), SystemErrorText(error.ErrorCode())));
        return false;
    }
    // The reason line is cleared only once a folder is on show.
    mReasonLine->clear();
    // A fresh move pushes the current folder onto the back stack and drops the forward history.
    // The very first folder pushes nothing, and history steps keep their stacks themselves.
    if (!fromHistory) {
        const QString current = GetCurrentFolder();
        if (!current.isEmpty()) {
            mFolderStackBack.append(current);
            mFolderStackForward.clear();
        }
    }
    // The popup is rebuilt before EnableNavButtons, which reads its count for the up button.
    ShowFolderPop(path);
    ShowFolderList(items);
    EnableNavButtons();
    return true;
}

void FolderItemBrowser::ShowFolderPop(const QString& folder)
{
    // Signals stay blocked while the entries are rebuilt. For "/Users/a", the entries are "a",
    // "Users", "/", each keeping its full path as data.
    const QSignalBlocker blocker(mFolderPathPop);
    mFolderPathPop->clear();
    for (QString at = folder; !at.isEmpty(); at = ParentFolder(at))
        mFolderPathPop->addItem(DisplayName(at), at);
    mFolderPathPop->setCurrentIndex(0);
}

void FolderItemBrowser::ShowFolderList(const QList<FolderReader::Item>& items)
{
    mFolderView->clear();
    // The date column's width is read once and formats every row's date.
    const int dateWidth = mFolderView->header()->sectionSize(1);
    for (const FolderReader::Item& item : items) {
        if (!IncludeItemInList(item))
            continue;
        auto* row = new FolderRow(mFolderView);
        row->setText(0, NativePath::Display(item.mName));
        row->setData(0, kItemRole, item.mPath);
        row->setData(0, kFolderRole, item.mFolder);
        row->setIcon(0, IconOf(GetItemImage(item)));
        row->setSizeHint(0, QSize(0, kRowHeight));
        // A broken link has no date of its own.
        if (item.mExists) {
            row->setData(1, kDateRole, item.mModified);
            row->setText(1, DateText(item.mModified, dateWidth));
        }
    }
    // The file system's own order means nothing to a person: by name until a heading is clicked.
    if (mSortColumn >= 0)
        mFolderView->sortItems(mSortColumn, mSortOrder);
    else
        mFolderView->sortItems(0, Qt::AscendingOrder);
}

void FolderItemBrowser::EnableNavButtons()
{
    // Up is enabled whenever the popup holds a parent, which means whenever the folder is not the
    // root.
    mLastFolderButton->SetEnabled(!mFolderStackBack.isEmpty());
    mNextFolderButton->SetEnabled(!mFolderStackForward.isEmpty());
    mUpFolderButton->SetEnabled(mFolderPathPop->count() > 1);
}

// Widths of 151 or more give the long form, 101–150 the abbreviated one, and anything narrower the
// short one; an invalid time gives no text.
QString FolderItemBrowser::DateText(const QDateTime& date, int columnWidth)
{
    if (!date.isValid())
        return {};
    const QLocale locale;
    if (columnWidth >= 151)
        return locale.toString(date.date(), QLocale::LongFormat);
    if (columnWidth >= 101)
        return AbbreviatedDate(locale, date.date());
    return locale.toString(date.date(), QLocale::ShortFormat);
}

void FolderItemBrowser::UpdateDateTexts()
{
    const int width = mFolderView->header()->sectionSize(1);
    for (int row = 0; row < mFolderView->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = mFolderView->topLevelItem(row);
        item->setText(1, DateText(item->data(1, kDateRole).toDateTime(), width));
    }
}

void FolderItemBrowser::SortByColumn(int column)
{
    // The first click on a heading sorts ascending, the next one turns the order round.
    mSortOrder = (column == mSortColumn && mSortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    mSortColumn = column;
    QHeaderView* header = mFolderView->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, mSortOrder);
    mFolderView->sortItems(column, mSortOrder);
}

// Refusing changes nothing but the reason line: the list and the history stay as they were.
void FolderItemBrowser::Refuse(const QString& reason)
{
    QApplication::beep();
    mReasonLine->setText(reason);
    emit Beeped();
}

// ---- Asking, opening, dropping -----------------------------------------------------

QString FolderItemBrowser::AskUserForFolderItem(const QString& startFolder)
{
    // If the start folder is refused, the dialog still runs, with the reason shown. exec blocks
    // until Open accepts or Cancel rejects.
    ShowFolder(startFolder, false);
    exec();
    close();
    return mSelectedItem;
}

void FolderItemBrowser::OpenFolderItem()
{
    // Double clicks and the Open button both arrive here.
    const QList<QTreeWidgetItem*> selected = mFolderView->selectedItems();
    if (selected.isEmpty()) {
        ShowUserMessage(QStringLiteral("You need to select an item from the list"));
        return;
    }
    // The list shows the folder as it was read: an item removed since says so and nothing else changes.
    const QTreeWidgetItem* row = selected.first();
    const QString item = row->data(0, kItemRole).toString();
    const QString gone = QStringLiteral("\"%1\" doesn't exist.").arg(DisplayName(item));
    // Registered names are tested first, so a registered item is accepted even when it is a
    // folder, provided it still exists.
    if (IsRegisteredItem(NameOf(item))) {
        if (!NativePath::Exists(item)) {
            Refuse(gone);
            return;
        }
        mSelectedItem = item;
        accept();
        return;
    }
    // The folder flag comes from the listing or from the disk now; an unregistered file that still
    // exists does nothing.
    if (row->data(0, kFolderRole).toBool() || NativePath::IsFolder(item))
        ShowFolder(item, false);
    else if (!NativePath::Exists(item))
        Refuse(gone);
}

void FolderItemBrowser::DropItem(const QString& item)
{
    if (item.isEmpty())
        return;
    // A relative path is resolved against the working directory, and the folder holding the item
    // is shown; for "/" there is no parent, so the root itself is shown.
    const QString path = QDir::cleanPath(QFileInfo(item).absoluteFilePath());
    const QString parent = ParentFolder(path);
    ShowFolder(parent.isEmpty() ? path : parent, false);
}

bool FolderItemBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mFolderView->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            const QMimeData* data = drag->mimeData();
            // Only the first URL counts, and only when it is a local file; any other drag falls
            // through to the base filter.
            if (data && data->hasUrls() && data->urls().value(0).isLocalFile()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QMimeData* data = drop->mimeData();
            if (data && data->hasUrls() && data->urls().value(0).isLocalFile()) {
                drop->acceptProposedAction();
                DropItem(data->urls().value(0).toLocalFile());
            }
            // A drop is consumed even when it is refused, so it never reaches the tree.
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Navigation ----------------------------------------------------------------

void FolderItemBrowser::FolderPathPop_Change(int index)
{
    // Index 0 is the folder already on show.
    if (index <= 0)
        return;
    // A failed move sets the popup back to item 0 without re-entering this handler.
    if (!ShowFolder(mFolderPathPop->itemData(index).toString(), false)) {
        // The folder is gone: the popup keeps naming the folder on show.
        const QSignalBlocker blocker(mFolderPathPop);
        mFolderPathPop->setCurrentIndex(0);
    }
}

// Up selects the parent entry and reuses the popup's path, so it counts as a fresh move and pushes
// the current folder onto the back stack.
void FolderItemBrowser::UpFolderButton_Action()
{
    if (mFolderPathPop->count() <= 1)
        return;
    {
        const QSignalBlocker blocker(mFolderPathPop);
        mFolderPathPop->setCurrentIndex(1);
    }
    FolderPathPop_Change(1);
}

void FolderItemBrowser::LastFolderButton_Action()
{
    StepThroughHistory(mFolderStackBack, mFolderStackForward);
}

void FolderItemBrowser::NextFolderButton_Action()
{
    StepThroughHistory(mFolderStackForward, mFolderStackBack);
}

// The target leaves one stack and the current folder joins the other; ShowFolder is told this is
// history, so it leaves both stacks alone. For example, with back [A, B], forward [] and C on
// show, Back shows B with forward [C]. If B is gone, forward returns to [], back is [A] and C
// stays on show.
void FolderItemBrowser::StepThroughHistory(QStringList& from, QStringList& to)
{
    if (from.isEmpty())
        return;
    const QString target = from.takeLast();
    const QString current = GetCurrentFolder();
    if (!current.isEmpty())
        to.append(current);
    if (!ShowFolder(target, true)) {
        // A folder that is gone leaves the history; the one on show stays where it was.
        if (!current.isEmpty())
            to.removeLast();
        EnableNavButtons();
    }
}

void FolderItemBrowser::FavoriteFoldersButton_Action()
{
    // The menu opens just under the button's lower left corner.
    mFavoritesMenu->popup(mFavoriteFoldersButton->mapToGlobal(QPoint(0, mFavoriteFoldersButton->height())));
}

void FolderItemBrowser::FavoritesMenu_Action(const QString& rowText)
{
    const auto noSuchFolder = [](const QString& row) { return QStringLiteral("There is no %1 folder.").arg(row); };
    QString target;
    QString whyNone;
    if (rowText.compare(kDocuments, Qt::CaseInsensitive) == 0) {
        target = StandardFolders::Documents();
        whyNone = noSuchFolder(kDocuments);
    } else if (rowText.compare(kSharedDocuments, Qt::CaseInsensitive) == 0) {
        target = StandardFolders::SharedDocuments();
        whyNone = noSuchFolder(kSharedDocuments);
    } else if (rowText.compare(kFavorites, Qt::CaseInsensitive) == 0) {
        target = StandardFolders::Favorites();
        whyNone = QStringLiteral("There is no Favorites folder: no bookmarked folder was found.");
    } else if (rowText.compare(kDesktop, Qt::CaseInsensitive) == 0) {
        target = StandardFolders::Desktop();
        whyNone = noSuchFolder(kDesktop);
    } else if (rowText.compare(kGoToFolder, Qt::CaseInsensitive) == 0) {
        // With Cancel, whyNone stays empty; with OK, ShowFolder uses the hint only when the text
        // typed is empty or not absolute.
        FullPathWindow window(this);
        target = window.AskUserForFolderItem(GetCurrentFolder());
        // OK with a text that is no full path; Cancel needs no reason.
        if (window.result() == QDialog::Accepted)
            whyNone = QStringLiteral("Type the full path of a folder, starting with \"/\".");
    } else {
        target = rowText; // a recent project's path
    }
    ShowFolder(target, false, whyNone);
}

// ---- The window ----------------------------------------------------------------

void FolderItemBrowser::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Every direct UberButton child follows the window's activation.
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool active = isActiveWindow();
    for (UberButton* button : findChildren<UberButton*>(Qt::FindDirectChildrenOnly)) {
        if (active)
            button->Activate();
        else
            button->Deactivate();
    }
}

void FolderItemBrowser::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The guard skips a resize event that comes before CreateControls has made the list.
    if (!mFolderView)
        return;
    // For example, a 506 × 400 window grows by 100 each way: the list becomes 466 × 303, the popup
    // 360 wide, the reason line moves down 100 and widens by 100, and Up moves to x 465.
    const int grownWidth = width() - kLayoutWidth;
    const int grownHeight = height() - kLayoutHeight;
    mFolderView->setGeometry(20, 43, 366 + grownWidth, 203 + grownHeight);
    mFolderPathPop->setGeometry(93, 11, 260 + grownWidth, 20);
    mReasonLine->setGeometry(kReasonLine.adjusted(0, grownHeight, grownWidth, grownHeight));
    mUpFolderButton->move(365 + grownWidth, 11);
}

} // namespace vy
