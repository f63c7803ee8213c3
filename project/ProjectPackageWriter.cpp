#include "project/ProjectPackageWriter.h"

#include "model/PictureWriteQueue.h"
#include "persistence/UberTextOutputStream.h"
#include "platform/CheckedFile.h"
#include "platform/NativePath.h"
#include "platform/PlatformTestSeams.h"
#include "platform/SystemErrorText.h"
#include "project/ProjectFiles.h"
#include "project/ProjectTestSeams.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vy {

namespace {

const QString kCouldNotCreate
    = QStringLiteral("Couldn't create the file.  Check to see that the file isn't locked or otherwise in use");
// The kinds of folder a save makes beside the package (see FullStem).
const QLatin1String kSaving("saving");
const QLatin1String kReplaced("replaced");

// A path as the system has it: the names of the user's items in a package
// keep their bytes, UTF-8 or not (see ListFolder).
QByteArray Native(const QString& path)
{
    return NativePath::Encode(path);
}

// Whether the system's error lies with the disk as a whole (full, over
// quota, read-only) rather than with the item the save was making or
// keeping: the save then says so in the same words wherever it stopped.
bool IsDiskWide(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS;
}

// "The project could not be saved: <cause>."
QString SavingFailure(const QString& cause)
{
    return QStringLiteral("The project could not be saved: %1.").arg(cause);
}

QString Join(const QString& folder, const QString& relative)
{
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

// A package reached through a link is saved where the link leads; a link
// that leads nowhere gives an empty path.
QString ResolvePackage(const QString& packagePath)
{
    const QFileInfo info(QFileInfo(packagePath).absoluteFilePath());
    if (!info.isSymLink())
        return QDir::cleanPath(info.absoluteFilePath());
    return info.canonicalFilePath();
}

// A digest of the whole package name in a shortened name (see FullStem):
// 128 bits, so that no two names share one, by chance or by design.
const int kDigestBytes = 16;

QString Digest(const QString& packageName)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Native(packageName), QCryptographicHash::Sha256).left(kDigestBytes).toHex());
}

// The longest name in bytes that the disk holding `folder` takes.
qsizetype NameLimit(const QString& folder)
{
    const long limit = ::pathconf(Native(folder).constData(), _PC_NAME_MAX);
    // A disk that counts characters, not bytes (FAT), reports more; no Linux name has more than NAME_MAX bytes.
    return limit > 0 ? std::min<qsizetype>(limit, NAME_MAX) : NAME_MAX;
}

// The hidden names of the folders a save makes beside the package, of the
// kind "saving" or "replaced", each ending in six random letters and digits:
// ".<name>-saving-XXXXXX" where that is a name the disk takes; for a package
// name too long for that (ShortenedStem), ".<start>~<digest>~saving-XXXXXX",
// the start of the name, cut between characters so that the whole fits, and
// a digest of the whole name, which tells apart packages whose names start
// alike. The "~" before the kind keeps the two forms apart: no name of one
// form is also a name of the other, for any package. Saves and openings look
// for both (LeftoverNames).
QString FullStem(const QString& packageName, QLatin1String kind)
{
    return QLatin1Char('.') + packageName + QLatin1Char('-') + kind + QLatin1Char('-');
}

QString ShortenedStem(const QString& packageName, QLatin1String kind, qsizetype limit)
{
    const QString tail = QLatin1Char('~') + Digest(packageName) + QLatin1Char('~') + kind + QLatin1Char('-');
    const QByteArray name = Native(packageName);
    qsizetype cut = std::clamp<qsizetype>(limit - 1 - tail.size() - 6, 0, name.size());
    // Never inside a character: back to the start of the one cut through.
    while (cut > 0 && cut < name.size() && (uchar(name.at(cut)) & 0xC0) == 0x80)
        --cut;
    return QLatin1Char('.') + NativePath::Decode(name.left(cut)) + tail;
}

// Tells the names of the folders that saves of one package make beside it.
class LeftoverNames
{
public:
    explicit LeftoverNames(const QString& packageName)
        : mPackageName(packageName)
        , mFull(QStringLiteral("\\A\\.%1-(saving|replaced)-[A-Za-z0-9]{6}\\z")
                    .arg(QRegularExpression::escape(packageName)))
        , mShortened(QStringLiteral("~%1~(saving|replaced)-[A-Za-z0-9]{6}\\z").arg(Digest(packageName)))
    { }

    // The kind ("saving" or "replaced") of the folder named `entry`, or nothing when it is none of them.
    QString Kind(const QString& entry) const
    {
        if (const QRegularExpressionMatch match = mFull.match(entry); match.hasMatch())
            return match.captured(1);
        const QRegularExpressionMatch match = mShortened.match(entry);
        if (match.hasMatch() && entry.startsWith(QLatin1Char('.'))
            && mPackageName.startsWith(entry.mid(1, match.capturedStart() - 1)))
            return match.captured(1);
        return {};
    }

private:
    QString mPackageName;
    QRegularExpression mFull;
    QRegularExpression mShortened;
};

// Makes an empty folder beside the package under a fresh hidden name of the
// kind given and holds a lock on it, so that another instance tidying up
// leaves it alone while this save uses it. False with errno set.
bool MakeLockedFolder(const QString& package, QLatin1String kind, QString& path, int& lock)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(package);
    const QString folder = info.absolutePath();
    const qsizetype limit = NameLimit(folder);
    QString stem = FullStem(info.fileName(), kind);
    if (Native(stem).size() + 6 > limit)
        stem = ShortenedStem(info.fileName(), kind, limit);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
        const QString candidate = folder + QLatin1Char('/') + stem + suffix;
        // The user's umask decides the new folder's permissions, as for any folder made.
        if (::mkdir(Native(candidate).constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        lock = ::open(Native(candidate).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock >= 0)
            ::flock(lock, LOCK_EX | LOCK_NB);
        path = candidate;
        return true;
    }
    errno = EEXIST;
    return false;
}

void Unlock(int& lock)
{
    if (lock >= 0)
        ::close(lock);
    lock = -1;
}

// Syncs a folder's list of names to the disk.
void SyncFolder(const QString& path)
{
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// While it lives, the checked files of this thread inside the staging folder
// are written without a sync each (Commit syncs them all at once).
class UnpublishedFolder
{
public:
    explicit UnpublishedFolder(const QString& folder) { CheckedFile::SetUnpublishedFolder(folder); }
    ~UnpublishedFolder() { CheckedFile::SetUnpublishedFolder({}); }
    UnpublishedFolder(const UnpublishedFolder&) = delete;
    UnpublishedFolder& operator=(const UnpublishedFolder&) = delete;
};

// The first step of removing an old package: a half-removed package must
// never look whole.
void RemoveDataFile(int package)
{
    ::unlinkat(package, Native(ProjectFiles::DataFileName()).constData(), 0);
    PlatformTestSeams::SaveStepReached("old data file removed");
}

// Removes everything inside the folder open as `folder`, never following a
// link; items that cannot be removed stay. False when `stop` came first.
bool RemoveContents(int folder, const std::atomic<bool>& stop)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return true;
    }
    // Listed first, removed after: a folder is not changed while it is read.
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(name, entry->d_type);
    }
    ::closedir(dir);
    for (const auto& [name, type] : entries) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        bool isFolder = type == DT_DIR;
        struct stat info = {};
        if (type == DT_UNKNOWN && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            isFolder = S_ISDIR(info.st_mode);
        if (isFolder) {
            const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                const bool whole = RemoveContents(inner, stop);
                ::close(inner);
                if (!whole)
                    return false;
            }
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.c_str(), 0);
        }
        PlatformTestSeams::SaveStepReached("old package item removed");
    }
    return true;
}

// The old packages being removed in the background. Never destroyed: a
// removal may still be running while the program's statics go at exit.
struct BackgroundRemovals
{
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    std::atomic<bool> stop { false };
};

BackgroundRemovals& Removals()
{
    static auto* removals = new BackgroundRemovals;
    return *removals;
}

// Removes the old package at `path`, whose data file is already gone, on a
// thread of its own that holds the lock on it until it is done or stopped.
// A plain thread, not Qt's pool: the pool would hold up the program's end
// until every removal had finished.
void RemoveInBackground(const QByteArray& path, int lock)
{
    BackgroundRemovals& removals = Removals();
    // Whatever ends the program stops the removals before the statics they use go.
    [[maybe_unused]] static const bool stopAtExit
        = std::atexit([] { ProjectPackageWriter::WaitForRemovals(std::chrono::milliseconds(0)); }) == 0;
    auto remove = [&removals, path = path.toStdString(), lock] {
        if (RemoveContents(lock, removals.stop))
            ::rmdir(path.c_str());
        ::close(lock);
        const std::lock_guard<std::mutex> guard(removals.mutex);
        --removals.running;
        removals.changed.notify_all();
    };
    {
        const std::lock_guard<std::mutex> guard(removals.mutex);
        ++removals.running;
    }
    try {
        std::thread(remove).detach();
    } catch (const std::system_error&) {
        remove(); // no thread to be had: removed while the user waits, as before
    }
}

// The entries of a folder with their kinds as its listing gives them
// (DT_UNKNOWN where it gives none), by name as QDir sorts them; none when it
// cannot be read. Unlike Qt's listing, it keeps a name that is not UTF-8,
// byte for byte (NativePath), so that such a file of the user's is kept too.
std::vector<std::pair<QString, unsigned char>> ListFolder(const QString& path)
{
    std::vector<std::pair<QString, unsigned char>> entries;
    DIR* dir = ::opendir(Native(path).constData());
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace_back(NativePath::Decode(QByteArray(entry->d_name)), entry->d_type);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.first < b.first;
    });
    return entries;
}

bool IsOwnFolder(const QString& relativePath)
{
    return relativePath == QLatin1String("icons") || relativePath == QLatin1String("backgrounds");
}

// Copies one item that cannot be linked, as itself: a file's bytes, a link's
// target text, a pipe. False with errno set.
bool CopyEntry(const QString& from, const QString& to, const struct stat& info)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source = Native(from).toStdString(), target = Native(to).toStdString();
    if (S_ISREG(info.st_mode))
        fs::copy_file(source, target, fs::copy_options::none, ec);
    else if (S_ISLNK(info.st_mode))
        fs::copy_symlink(source, target, ec);
    else if (S_ISFIFO(info.st_mode))
        return ::mkfifo(Native(to).constData(), info.st_mode & 07777) == 0;
    else
        ec = std::make_error_code(std::errc::operation_not_supported);
    if (ec)
        errno = ec.value();
    return !ec;
}

} // namespace

ProjectPackageWriter::ProjectPackageWriter() = default;

ProjectPackageWriter::~ProjectPackageWriter()
{
    DropStaging();
}

bool ProjectPackageWriter::IsOwnMember(const QString& relativePath)
{
    static const QRegularExpression own(
        QStringLiteral("^(%1|icons/(icon|mask)_[0-9]+\\.bmp|backgrounds/image_[0-9]+\\.bmp)$")
            .arg(QRegularExpression::escape(ProjectFiles::DataFileName())),
        QRegularExpression::CaseInsensitiveOption);
    return own.match(relativePath).hasMatch();
}

bool ProjectPackageWriter::Fail(const QString& text)
{
    mError = text;
    DropStaging();
    return false;
}

bool ProjectPackageWriter::FailSaving(int error)
{
    return FailSaving(SystemErrorText(error));
}

bool ProjectPackageWriter::FailSaving(const QString& cause)
{
    return Fail(SavingFailure(cause));
}

bool ProjectPackageWriter::FailCreating(int error, const QString& cause)
{
    if (IsDiskWide(error))
        return FailSaving(error);
    return Fail(kCouldNotCreate + QStringLiteral("\n\n") + cause + QLatin1Char('.'));
}

void ProjectPackageWriter::DropStaging()
{
    if (!mStaging.isEmpty()) {
        std::error_code ec;
        std::filesystem::remove_all(Native(mStaging).toStdString(), ec);
        mStaging.clear();
    }
    Unlock(mStagingLock);
}

void ProjectPackageWriter::RemoveOldPackage(const QString& path, int lock)
{
    RemoveDataFile(lock);
    const std::atomic<bool> never { false };
    if (RemoveContents(lock, never))
        ::rmdir(Native(path).constData());
}

bool ProjectPackageWriter::WaitForRemovals(std::chrono::milliseconds patience)
{
    BackgroundRemovals& removals = Removals();
    std::unique_lock<std::mutex> guard(removals.mutex);
    const auto done = [&removals] { return removals.running == 0; };
    if (patience == std::chrono::milliseconds::max()) {
        removals.changed.wait(guard, done);
        return true;
    }
    if (removals.changed.wait_for(guard, patience, done))
        return true;
    removals.stop = true;
    guard.unlock();
    PlatformTestSeams::SaveStepReached("old package removal stopped");
    guard.lock();
    removals.changed.wait(guard, done);
    removals.stop = false;
    return false;
}

void ProjectPackageWriter::RemoveStaleStaging(const QString& packagePath)
{
    const QString package = ResolvePackage(packagePath);
    // Qt's listing passes over a name that is not UTF-8: nothing it could find to tidy.
    if (package.isEmpty() || !NativePath::ReachableByQt(package))
        return;
    const QFileInfo info(package);
    const LeftoverNames leftovers(info.fileName());
    const QStringList names = QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString kind = leftovers.Kind(name);
        if (kind.isEmpty())
            continue;
        const QString path = info.absolutePath() + QLatin1Char('/') + name;
        // Only real folders, never what a link leads to; one a save holds is in use.
        int lock = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0)
            continue;
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            Unlock(lock);
            continue;
        }
        struct stat packageInfo = {};
        if (kind == kReplaced && ::lstat(Native(package).constData(), &packageInfo) != 0 && errno == ENOENT
            && QFileInfo(path + QLatin1Char('/') + ProjectFiles::DataFileName()).isFile()
            && ::rename(Native(path).constData(), Native(package).constData()) == 0) {
            Unlock(lock);
            continue;
        }
        RemoveOldPackage(path, lock);
        Unlock(lock);
    }
}

bool ProjectPackageWriter::Begin(const QString& packagePath)
{
    mError.clear();
    DropStaging();
    // A package opened by the bytes of a name that is not UTF-8 cannot be written by
    // Qt's file classes: they would make a folder of another name.
    if (!NativePath::ReachableByQt(packagePath))
        return Fail(QStringLiteral("Couldn't save \"%1\" where it is: its name, or the name of a folder it is in, "
                                   "isn't UTF-8 text. Use Save As to save the project under another name.")
                        .arg(NativePath::Display(QFileInfo(packagePath).fileName())));
    mPackage = ResolvePackage(packagePath);
    if (mPackage.isEmpty())
        return Fail(QStringLiteral("\"%1\" is a link to an item that no longer exists; it was left alone.")
                        .arg(QFileInfo(packagePath).fileName()));
    const QFileInfo target(mPackage);
    if (target.exists() && !target.isDir())
        return Fail(QStringLiteral("A file named \"%1\" is in the way; it was left alone.").arg(target.fileName()));
    if (target.isDir() && !QDir(mPackage).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        && !QFileInfo::exists(mPackage + QLatin1Char('/') + ProjectFiles::DataFileName()))
        return Fail(
            QStringLiteral("The folder \"%1\" is not a project package; it was left alone.").arg(target.fileName()));

    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return Fail(QStringLiteral("Couldn't create the folder \"%1\".").arg(parent));
    RemoveStaleStaging(mPackage);
    // Staged beside the package, on the same file system, so that one rename switches them.
    if (!MakeLockedFolder(mPackage, kSaving, mStaging, mStagingLock)) {
        const int error = errno;
        return FailCreating(error, SystemErrorText(error));
    }
    PlatformTestSeams::SaveStepReached("staging folder made");
    return true;
}

QString ProjectPackageWriter::StagingFolder() const
{
    return mStaging;
}

bool ProjectPackageWriter::WriteDataFile(const std::function<bool(UberWriteable&)>& body)
{
    if (mStaging.isEmpty())
        return Fail(QStringLiteral("The save was not started."));
    const UnpublishedFolder unpublished(mStaging);
    QString why;
    int error = 0;
    auto out
        = UberTextOutputStream::CreateFile(mStaging + QLatin1Char('/') + ProjectFiles::DataFileName(), &why, &error);
    if (!out)
        return FailCreating(error, why);
    CheckedFile::ClearLastFailure();
    PictureWriteQueue pictures(mStaging);
    const bool bodyOk = body(*out);
    const bool picturesOk = pictures.Finish();
    if (out->WriteError())
        return FailSaving(out->ErrorText());
    if (!bodyOk || !picturesOk) {
        const QString cause = picturesOk ? CheckedFile::LastFailureText() : pictures.ErrorText();
        return FailSaving(cause.isEmpty() ? QStringLiteral("a picture could not be written") : cause);
    }
    if (!out->Commit())
        return FailSaving(out->ErrorText());
    return true;
}

bool ProjectPackageWriter::MakeStagedFolder(const QString& relativePath)
{
    const QString staged = Join(mStaging, relativePath);
    struct stat info = {};
    if (::lstat(Native(staged).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        errno = EEXIST;
        return false;
    }
    const int slash = int(relativePath.lastIndexOf(QLatin1Char('/')));
    if (slash > 0 && !MakeStagedFolder(relativePath.left(slash)))
        return false;
    struct stat old = {};
    const mode_t mode
        = ::lstat(Native(Join(mPackage, relativePath)).constData(), &old) == 0 ? (old.st_mode & 07777) : 0777;
    if (::mkdir(Native(staged).constData(), 0700) != 0)
        return false;
    ::chmod(Native(staged).constData(), mode);
    return true;
}

bool ProjectPackageWriter::KeepEntry(const QString& relativePath)
{
    const QString from = Join(mPackage, relativePath), to = Join(mStaging, relativePath);
    struct stat info = {};
    if (::lstat(Native(from).constData(), &info) != 0)
        return errno == ENOENT; // gone meanwhile: nothing to keep
    if (S_ISDIR(info.st_mode)) {
        // The package's own folders are made by the save when it has pictures for them.
        if (!IsOwnFolder(relativePath) && !MakeStagedFolder(relativePath))
            return false;
        return KeepForeignEntries(relativePath);
    }
    // Own members are the save's to replace; a link standing in for one of
    // the package's folders is never followed, nor kept.
    if (IsOwnMember(relativePath) || (S_ISLNK(info.st_mode) && IsOwnFolder(relativePath)))
        return true;
    const int slash = int(relativePath.lastIndexOf(QLatin1Char('/')));
    if (slash > 0 && !MakeStagedFolder(relativePath.left(slash)))
        return false;
    const bool links = !ProjectTestSeams::CurrentDisk().noLinks;
    if (links && ::linkat(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), 0) == 0)
        return true;
    // A disk without links (FAT), a file of another user, too many links: a copy.
    if (links && errno == EEXIST)
        return false;
    return CopyEntry(from, to, info);
}

bool ProjectPackageWriter::KeepForeignEntries(const QString& relativeFolder)
{
    for (const auto& [name, type] : ListFolder(Join(mPackage, relativeFolder))) {
        const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + QLatin1Char('/') + name;
        // The package's own pictures, thousands of them, are the save's to
        // replace: known by name and kind without a look at each.
        const bool own = type != DT_DIR && type != DT_UNKNOWN && IsOwnMember(relative);
        const bool kept = own || KeepEntry(relative);
        const int error = errno;
        PlatformTestSeams::SaveStepReached("foreign entry kept");
        if (!kept) {
            // A failure inside a folder has already named the item itself;
            // a full or read-only disk is no fault of the item.
            if (mError.isEmpty() && IsDiskWide(error))
                mError = SavingFailure(SystemErrorText(error));
            else if (mError.isEmpty())
                mError = QStringLiteral("The project could not be saved: \"%1\" in the package could not be kept (%2).")
                             .arg(NativePath::Display(relative), SystemErrorText(error));
            return false;
        }
    }
    return true;
}

bool ProjectPackageWriter::SwitchInTwoSteps()
{
    // Without the atomic exchange: the old package steps aside under a
    // hidden name that the next opening puts back should the program stop
    // between the two renames.
    QString aside;
    int asideLock = -1;
    if (!MakeLockedFolder(mPackage, kReplaced, aside, asideLock))
        return FailSaving(errno);
    if (::rename(Native(mPackage).constData(), Native(aside).constData()) != 0) {
        const int error = errno;
        ::rmdir(Native(aside).constData());
        Unlock(asideLock);
        return FailSaving(error);
    }
    PlatformTestSeams::SaveStepReached("old package set aside");
    if (::rename(Native(mStaging).constData(), Native(mPackage).constData()) != 0) {
        const int error = errno;
        ::rename(Native(aside).constData(), Native(mPackage).constData());
        Unlock(asideLock);
        return FailSaving(error);
    }
    Unlock(mStagingLock);
    mStaging = aside;
    mStagingLock = asideLock;
    return true;
}

bool ProjectPackageWriter::Commit()
{
    if (mStaging.isEmpty())
        return Fail(QStringLiteral("The save was not started."));
    struct stat old = {};
    const bool replacing = ::lstat(Native(mPackage).constData(), &old) == 0;
    if (replacing) {
        if (!S_ISDIR(old.st_mode))
            return Fail(QStringLiteral("An item named \"%1\" is in the way; it was left alone.")
                            .arg(QFileInfo(mPackage).fileName()));
        if (!KeepForeignEntries(QString()))
            return Fail(mError);
        ::chmod(Native(mStaging).constData(), old.st_mode & 07777);
    }
    // What a power cut leaves: the staged files were written without a sync
    // each; one syncfs now puts all of them on the disk (data, names and
    // folders, the user's files kept by link or copy too) and reports any
    // write the disk refused since the staging folder was opened, before the
    // switch below can make them current. The switch is one rename, whole or
    // not at all, and the parent folder is synced before the old package is
    // removed; so the disk holds the old package whole, or the new one whole.
    const int folder
        = mStagingLock >= 0 ? mStagingLock : ::open(Native(mStaging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::syncfs(folder) == 0;
    const int syncError = errno;
    if (folder >= 0 && folder != mStagingLock)
        ::close(folder);
    if (!synced)
        return FailSaving(syncError);
    PlatformTestSeams::SaveStepReached("package staged");

    const QByteArray staging = Native(mStaging), package = Native(mPackage);
    const bool noRenameFlags = ProjectTestSeams::CurrentDisk().noRenameFlags;
    if (replacing) {
        const int flags = noRenameFlags ? -1 : RENAME_EXCHANGE;
        if (flags < 0 || ::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, package.constData(), flags) != 0) {
            const int error = flags < 0 ? EINVAL : errno;
            if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
                return FailSaving(error);
            if (!SwitchInTwoSteps())
                return false;
        }
        // The staging name now holds the old package. The lock is on the
        // folder it was taken on (now the package, or the empty folder the
        // old package replaced); the old one is locked below, and another
        // copy of the program tidying up in between may remove it instead:
        // whoever removes it does no harm, the data file going first.
    } else {
        if (noRenameFlags
            || ::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, package.constData(), RENAME_NOREPLACE) != 0) {
            const int error = noRenameFlags ? EINVAL : errno;
            if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
                return FailSaving(error);
            if (QFileInfo::exists(mPackage))
                return FailSaving(EEXIST);
            // The cause is read at once: any later look at the disk overwrites it.
            if (::rename(staging.constData(), package.constData()) != 0)
                return FailSaving(errno);
        }
    }
    PlatformTestSeams::SaveStepReached("package switched");
    SyncFolder(QFileInfo(mPackage).absolutePath());

    const QByteArray oldPath = Native(mStaging);
    mStaging.clear();
    Unlock(mStagingLock);
    int oldLock = -1;
    if (replacing) {
        oldLock = ::open(oldPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (oldLock >= 0 && ::flock(oldLock, LOCK_EX | LOCK_NB) != 0)
            Unlock(oldLock);
    }
    if (oldLock >= 0)
        RemoveDataFile(oldLock);
    PlatformTestSeams::SaveStepReached("save finished");
    if (oldLock >= 0)
        RemoveInBackground(oldPath, oldLock);
    return true;
}

} // namespace vy
