/*
 * Saves a project package folder in three calls that must come in order. Begin checks the target
 * and makes a hidden staging folder beside it, WriteDataFile writes the data file there through
 * the caller's body, and Commit moves each staged file into the package with the data file last,
 * then deletes old own members this save did not write. A failing step goes through Fail, which
 * keeps the message for ErrorText and drops the staging folder, so a later WriteDataFile or Commit
 * refuses with "The save was not started." IsOwnMember's pattern decides which leftover files
 * Commit may delete.
 */
#include "window/ProjectPackageWriter.h"

#include "persistence/UberTextOutputStream.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vy {

namespace {
const QString kDataFile = QStringLiteral("xml_data.vyo");

// Lists every regular file under root, hidden ones and those in subfolders included, as paths
// relative to root such as "icons/icon_3.bmp"; folders themselves are not listed.
QStringList RelativeFiles(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext())
        files.append(base.relativeFilePath(it.next()));
    return files;
}
} // namespace

ProjectPackageWriter::ProjectPackageWriter() = default;
ProjectPackageWriter::~ProjectPackageWriter() = default;

bool ProjectPackageWriter::IsOwnMember(const QString& relativePath)
{
    // Built once on first call. The ^ and $ anchors make the whole relative path match, so
    // "icons/icon_3.bmp.bak" or "old/xml_data.vyo" is not an own member, while "ICONS/Icon_3.BMP"
    // is because case is ignored.
    static const QRegularExpression own(
        QStringLiteral("^(xml_data\\.vyo|icons/(icon|mask)_[0-9]+\\.bmp|backgrounds/image_[0-9]+\\.bmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    return own.match(relativePath).hasMatch();
}

bool ProjectPackageWriter::Fail(const QString& text)
{
    mError = text;
    // Destroying the QTemporaryDir removes the staging folder and whatever was staged in it, since
    // its automatic removal is on by default.
    mStaging.reset();
    return false;
}

bool ProjectPackageWriter::Begin(const QString& packagePath)
{
    mError.clear();
    mPackage = QFileInfo(packagePath).absoluteFilePath();
    const QFileInfo target(mPackage);
    if (target.exists() && !target.isDir())
        return Fail(QStringLiteral("A file named \"%1\" is in the way; it was left alone.").arg(target.fileName()));
    // A non-empty folder passes only when it already holds the data file; an empty folder or a
    // path that doesn't exist yet passes too and becomes the package in Commit.
    if (target.isDir() && !QDir(mPackage).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        && !QFileInfo::exists(mPackage + QLatin1Char('/') + kDataFile))
        return Fail(
            QStringLiteral("The folder \"%1\" is not a project package; it was left alone.").arg(target.fileName()));

    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return Fail(QStringLiteral("Couldn't create the folder \"%1\".").arg(parent));
    // Staged beside the package, on the same file system, so the members can be renamed into place.
    mStaging = std::make_unique<QTemporaryDir>(
        parent + QStringLiteral("/.") + target.fileName() + QStringLiteral("-saving-XXXXXX"));
    // isValid is false when the folder couldn't be made; Fail then also drops the unusable
    // QTemporaryDir.
    if (!mStaging->isValid())
        return Fail(
            QStringLiteral("Couldn't create the file.  Check to see that the file isn't locked or otherwise in use"));
    return true;
}

QString ProjectPackageWriter::StagingFolder() const
{
    return mStaging ? mStaging->path() : QString();
}

bool ProjectPackageWriter::WriteDataFile(const std::function<bool(UberWriteable&)>& body)
{
    if (!mStaging)
        return Fail(QStringLiteral("The save was not started."));
    QString why;
    auto out = UberTextOutputStream::CreateFile(mStaging->path() + QLatin1Char('/') + kDataFile, &why);
    if (!out)
        return Fail(
            QStringLiteral("Couldn't create the file.  Check to see that the file isn't locked or otherwise in use"));
    // The body runs to its end before any check. Stream write errors are checked first, so their
    // more specific text wins over the picture message, and the stream is committed only when both
    // are clean.
    const bool bodyOk = body(*out);
    if (out->WriteError())
        return Fail(QStringLiteral("The project could not be saved: %1").arg(out->ErrorText()));
    if (!bodyOk)
        return Fail(QStringLiteral("The project could not be saved: a picture could not be written."));
    if (!out->Commit())
        return Fail(QStringLiteral("The project could not be saved: %1").arg(out->ErrorText()));
    return true;
}

bool ProjectPackageWriter::Commit()
{
    if (!mStaging)
        return Fail(QStringLiteral("The save was not started."));
    QDir package(mPackage);
    if (!QDir().mkpath(mPackage))
        return Fail(QStringLiteral("Couldn't create the folder \"%1\".").arg(mPackage));

    QStringList staged = RelativeFiles(mStaging->path());
    // The data file goes last: until it is in place the package reads as before.
    staged.removeAll(kDataFile);
    staged.append(kDataFile);
    // For each file the target's parent folder is made, a folder at the target stops the save, an
    // existing file is removed and the staged one is renamed in. A stop midway leaves the members
    // moved so far in place beside the old data file, since the data file comes last.
    for (const QString& rel : staged) {
        const QString from = mStaging->path() + QLatin1Char('/') + rel;
        const QString to = mPackage + QLatin1Char('/') + rel;
        if (!QDir().mkpath(QFileInfo(to).absolutePath()))
            return Fail(QStringLiteral("Couldn't create the folder \"%1\".").arg(QFileInfo(to).absolutePath()));
        if (QFileInfo(to).isDir())
            return Fail(QStringLiteral("\"%1\" is a folder; the project could not be saved.").arg(rel));
        // rename() does not replace, so the old member goes just before its successor arrives.
        if (QFileInfo::exists(to) && !QFile::remove(to))
            return Fail(QStringLiteral("Couldn't replace \"%1\" in the project.").arg(rel));
        if (!QFile::rename(from, to))
            return Fail(QStringLiteral("Couldn't move \"%1\" into the project.").arg(rel));
    }

    // Old pictures that this save did not write would be referenced by nothing.
    const QSet<QString> written(staged.begin(), staged.end());
    // Runs only after every move succeeded. With icon_0 to icon_2 staged, an old icons/icon_5.bmp
    // is deleted while a user's notes.txt stays because IsOwnMember rejects it; a file that can't
    // be deleted stays and the save still succeeds.
    for (const QString& rel : RelativeFiles(mPackage)) {
        if (IsOwnMember(rel) && !written.contains(rel))
            QFile::remove(package.filePath(rel));
    }
    // Every staged file was renamed out, so this removes only the staging folder and its emptied
    // subfolders.
    mStaging.reset();
    return true;
}

} // namespace vy
