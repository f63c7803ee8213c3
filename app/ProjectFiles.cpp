/*
 * Finds, reads and checks a project's data file: LocateProject turns a chosen package folder or
 * data file into the data file and its package, ReadDataFile loads it as text, and CutRootElement
 * takes out the VoyentEffectDoc element's content for a window to load. The message texts are for
 * the user when a step fails, and SamePath compares paths by the item they reach.
 */
#include "app/ProjectFiles.h"

#include "app/FileTypes.h"
#include "platform/MacRoman.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vy::ProjectFiles {

QString DataFileName()
{
    return QStringLiteral("xml_data.vyo");
}

QString RootElementName()
{
    return QStringLiteral("VoyentEffectDoc");
}

QString MissingDataFileMessage()
{
    return QStringLiteral("Couldn't open voyent zozovo vorject, as it's missing the package file xml_data.vyo.")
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
    const QFileInfo info(item);
    // A folder counts only when the data file lies directly in it; any other path is taken as the
    // data file itself, with its parent as the package only when the parent's name matches the
    // project file type, else an empty folder.
    if (info.isDir()) {
        const QFileInfo child(QDir(info.absoluteFilePath()).filePath(DataFileName()));
        if (!child.exists())
            return false;
        dataFile = child.absoluteFilePath();
        projectFolder = QDir::cleanPath(info.absoluteFilePath());
        return true;
    }
    dataFile = info.absoluteFilePath();
    const QFileInfo parent(info.absolutePath());
    projectFolder
        = VoyentFileTypes::VoyentEffectProject().Matches(parent.fileName()) ? parent.absoluteFilePath() : QString();
    return true;
}

bool ReadDataFile(const QString& dataFile, QString& text)
{
    // A folder at the data file's path is refused before any open is tried.
    if (QFileInfo(dataFile).isDir())
        return false;
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = DecodeTextFile(file.readAll());
    return true;
}

QString CutRootElement(const QString& text, bool& found)
{
    // TEMP until the XML toolkit lands.
    static const QRegularExpression start(QStringLiteral("<VoyentEffectDoc[\\n\\t\\r >]"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("</VoyentEffectDoc[\\n\\t\\r >]"),
        QRegularExpression::CaseInsensitiveOption);
    QString region;
    const QRegularExpressionMatch s = start.match(text);
    if (s.hasMatch()) {
        // Example: in <VoyentEffectDoc version="1"><a/></VoyentEffectDoc> the region is "<a/>",
        // from just after the start tag's ">" up to the closing tag; with no ">" after the start,
        // the region stays empty.
        const qsizetype close = text.indexOf(u'>', s.capturedStart());
        const QRegularExpressionMatch e = end.match(text, close + 1);
        if (close >= 0 && e.hasMatch())
            region = text.mid(close + 1, e.capturedStart() - close - 1);
    }
    // An empty element counts as not found, and the whole text comes back.
    found = !region.isEmpty();
    return found ? region : text;
}

QString IdentityPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for an item that does not exist, so a missing path falls back to
    // its cleaned absolute form.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool SamePath(const QString& a, const QString& b)
{
    // Either path empty gives false, even when both are.
    return !a.isEmpty() && !b.isEmpty() && IdentityPath(a) == IdentityPath(b);
}

} // namespace vy::ProjectFiles
