#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace vy {

class UberWriteable;

// Writes a project package without ever losing the one on disk. Everything
// (pictures, then the data file) is first written into a staging folder next
// to the package; only when all of it was written are the members moved into
// the package, the data file last. Old members that this save did not write
// are removed afterwards, and only the package's own members ("xml_data.vyo",
// "icons/icon_N.bmp", "icons/mask_N.bmp", "backgrounds/image_N.bmp"); anything
// else the user keeps in the folder stays. On any failure the package is as it
// was and the staging folder is removed.
class ProjectPackageWriter
{
public:
    ProjectPackageWriter();
    ~ProjectPackageWriter();
    ProjectPackageWriter(const ProjectPackageWriter&) = delete;
    ProjectPackageWriter& operator=(const ProjectPackageWriter&) = delete;

    // Checks the target and makes the staging folder. Refuses a plain file
    // and a folder that holds things but no project data file.
    bool Begin(const QString& packagePath);

    // Where the model writes its pictures during this save.
    QString StagingFolder() const;

    // Writes the data file into the staging folder through the body writer;
    // the body returns false when something it wrote (a picture) failed.
    bool WriteDataFile(const std::function<bool(UberWriteable&)>& body);

    // Moves the staged members into the package (creating it when needed).
    bool Commit();

    const QString& ErrorText() const { return mError; }

    // True for a package member name written by saves, relative to the package.
    static bool IsOwnMember(const QString& relativePath);

private:
    bool Fail(const QString& text);

    QString mPackage;
    std::unique_ptr<QTemporaryDir> mStaging;
    QString mError;
};

} // namespace vy
