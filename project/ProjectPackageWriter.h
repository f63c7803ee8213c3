#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace vy {

class UberWriteable;

// Writes a project package so that the one on disk is never lost, even when
// the program is killed or the power fails part-way. The whole new package
// (pictures, data file) is built in a hidden staging folder beside it, named
// ".<package name>-saving-XXXXXX" (for a name too long for that, the start of
// the name and a digest of all of it). Files the user keeps in the old package
// that are not the package's own members ("xml_data.vyo",
// "icons/icon_N.bmp", "icons/mask_N.bmp", "backgrounds/image_N.bmp") are
// linked into the staging folder (copied where the disk has no links), so
// they stay as they are. Then, once one sync has put all of it on the disk,
// one atomic exchange of the two folders makes the new package current. The
// old one, now under the staging name, loses its data file at once and the
// rest in the background, so the user does not wait for thousands of files
// to go (see WaitForRemovals). A save stopped at any moment leaves the
// complete old or the complete new package; what an interrupted save or
// removal left beside it is removed by the next save or opening of that
// package.
//
// Nothing is ever written into the old package or through a link in it: a
// link standing in for "icons", "backgrounds" or an own member is dropped
// with the old package, and what it points to is left alone.
class ProjectPackageWriter
{
public:
    ProjectPackageWriter();
    // Removes the staging folder of a save that was not committed.
    ~ProjectPackageWriter();
    ProjectPackageWriter(const ProjectPackageWriter&) = delete;
    ProjectPackageWriter& operator=(const ProjectPackageWriter&) = delete;

    // Checks the target and makes the staging folder. Refuses a plain file
    // and a folder that holds things but no project data file. A package
    // reached through a link is saved where the link leads.
    bool Begin(const QString& packagePath);

    // Where the model writes its pictures during this save.
    QString StagingFolder() const;

    // Writes the data file into the staging folder through the body writer;
    // the body returns false when something it wrote (a picture) failed. The
    // pictures the body saves there are written by a PictureWriteQueue's
    // workers meanwhile, all of them before the data file is complete.
    bool WriteDataFile(const std::function<bool(UberWriteable&)>& body);

    // Keeps the user's own files and switches the staged package in; the old
    // package is then removed in the background.
    bool Commit();

    const QString& ErrorText() const { return mError; }

    // True for a package member name written by saves, relative to the package.
    static bool IsOwnMember(const QString& relativePath);

    // Removes what interrupted saves of this package left beside it, and
    // nothing else: staging folders no running save or removal holds. When
    // the package itself is missing because a save on a disk without the
    // atomic exchange stopped half-way, the old package is put back first.
    static void RemoveStaleStaging(const QString& packagePath);

    // Waits until the old packages that saves handed to the background are
    // removed. Once `patience` has passed, the removals still running stop
    // before their next item (a lock keeps other saves and openings off such
    // a folder only while it is being removed; the next save or opening of
    // the package removes the rest). False when one was stopped.
    static bool WaitForRemovals(std::chrono::milliseconds patience = std::chrono::milliseconds::max());

private:
    bool Fail(const QString& text);
    // "The project could not be saved: <cause>." for a system error or a cause in plain words.
    bool FailSaving(int error);
    bool FailSaving(const QString& cause);
    // A folder or file of the save that could not be made, for the system's
    // error number (0 for none): "Couldn't create the file. ..." with the
    // cause, or as FailSaving for a full or read-only disk.
    bool FailCreating(int error, const QString& cause);
    void DropStaging();
    bool KeepForeignEntries(const QString& relativeFolder);
    bool KeepEntry(const QString& relativePath);
    bool MakeStagedFolder(const QString& relativePath);
    bool SwitchInTwoSteps();
    static void RemoveOldPackage(const QString& path, int lock);

    QString mPackage;
    QString mStaging;
    int mStagingLock = -1;
    QString mError;
};

} // namespace vy
