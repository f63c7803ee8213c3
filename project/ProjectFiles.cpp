/*
 * Locates and reads a project's data file for opening. LocateProject turns the chosen item into a
 * data-file path and the package folder around it, or no folder. ReadDataFile then reads that file
 * as text, within a size limit and only from inside its package, and CutRootElement keeps the root
 * element's content. Names and failure messages come from the small functions at the top, so that
 * all of them share one data-file name.
 */
#include "project/ProjectFiles.h"

#include "persistence/FileTypes.h"
#include "persistence/FolderItemExtensions.h"
#include "persistence/RegularFile.h"
#include "persistence/XMLToolbox.h"
#include "platform/MacRoman.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace vy::ProjectFiles {

QString DataFileName()
{
    return QStringLiteral("xml_data.vyo");
}

QString RootElementName()
{
    return QStringLiteral("VoyentEffectDoc");
}

QString FormatElementName()
{
    return QStringLiteral("Format");
}

QString MissingDataFileMessage()
{
    return QStringLiteral("Couldn't open voyent zozovo vorject, as it's missing the package file %1.")
               .arg(DataFileName())
        + QStringLiteral("\n\n")
        + QStringLiteral("It may have been saved in a different version of the Voyent Effect, or perhaps isn't a "
                         "Voyent Zozovo vorject.");
}

QString CannotOpenFileMessage()
{
    return QStringLiteral("Couldn't open file.  Check to see that it isn't locked or in use by another application");
}

QString CorruptedFileMessage()
{
    return QStringLiteral(
        "This file has been corrupted.  The Voyent Effect will attempt to salvage as much of the file as possible.");
}

bool LocateProject(const QString& item, QString& dataFile, QString& projectFolder)
{
    // QFileInfo only for the path's parts: a name that is not UTF-8 is looked up by its bytes.
    const QFileInfo info(item);
    // A folder item, such as "/p/Show.vyop", gives "/p/Show.vyop/xml_data.vyo" and the folder
    // itself, but only when that file exists there.
    if (NativePath::IsFolder(item)) {
        const QFileInfo child(QDir(info.absoluteFilePath()).filePath(DataFileName()));
        if (!NativePath::Exists(child.filePath()))
            return false;
        dataFile = child.absoluteFilePath();
        // cleanPath drops a trailing slash and any . or .. parts, so the folder compares alike
        // however it was given.
        projectFolder = QDir::cleanPath(info.absoluteFilePath());
        return true;
    }
    // A file item is taken as the data file without checking that it exists; ReadDataFile reports
    // a missing one.
    dataFile = info.absoluteFilePath();
    const QFileInfo parent(info.absolutePath());
    const bool inPackage = FolderItemExtensions::IsAFileType(
        parent.absoluteFilePath(), VoyentFileTypes::VoyentEffectProject().mExtensions);
    projectFolder = inPackage ? parent.absoluteFilePath() : QString();
    return true;
}

bool ReadDataFile(const QString& dataFile, const QString& projectFolder, QString& text, QString& message)
{
    // A package's own members only: a data file that is a link to a file
    // elsewhere is refused, like the package's pictures.
    if (!projectFolder.isEmpty() && NativePath::Exists(dataFile)
        && !FolderItemExtensions::ResolvesInside(projectFolder, dataFile)) {
        message = QStringLiteral("Couldn't open the project: its data file %1 is a link to a file outside the "
                                 "project package.")
                      .arg(DataFileName());
        return false;
    }
    QByteArray bytes;
    const RegularFile::Status status = RegularFile::Read(dataFile, kMaxDataFileBytes, bytes);
    // A folder in the data file's place gets the same plain message as a missing file.
    if (status == RegularFile::Status::Missing || NativePath::IsFolder(dataFile)) {
        message = CannotOpenFileMessage();
        return false;
    }
    // Any other failed status is explained by RegularFile, with the file's name and the size
    // limit.
    if (status != RegularFile::Status::Ok) {
        message = QStringLiteral("Couldn't open the project: ")
            + RegularFile::Explain(status, DataFileName(), kMaxDataFileBytes);
        return false;
    }
    text = DecodeTextFile(bytes);
    return true;
}

QString CutRootElement(const QString& text, bool& found)
{
    const QString region = XMLToolbox::GetXMLTagRegion(text, RootElementName());
    found = !region.isEmpty();
    return found ? region : text;
}

bool SamePath(const QString& a, const QString& b)
{
    // An empty first path answers false before Equals is asked.
    return !a.isEmpty() && FolderItemExtensions::Equals(a, b);
}

} // namespace vy::ProjectFiles
