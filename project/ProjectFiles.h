#pragma once

#include <QString>

namespace vy {

// Finding and reading a project's data file for File > Open, Open Recent and
// documents handed over by the desktop.
namespace ProjectFiles {

// The data file's name inside a package (the one place that names it), the
// root element it holds, and the element inside that names the project's
// video format.
QString DataFileName();
QString RootElementName();
QString FormatElementName();

// The messages of a failed open.
QString MissingDataFileMessage();
QString CannotOpenFileMessage();
QString CorruptedFileMessage();

// Where a chosen item's project is: a folder holding the data file is the
// package; a file is the data file itself, and its parent is the package when
// the parent's name ends in ".vyop" (letter case ignored), else there is none.
// False when a folder lacks the data file.
bool LocateProject(const QString& item, QString& dataFile, QString& projectFolder);

// The largest data file that is read: far above any real project.
constexpr qint64 kMaxDataFileBytes = 64 * 1024 * 1024;

// The data file's whole text (UTF-8, or Mac Roman for an older file). False,
// with the message to show, when it cannot be opened, is not a plain file, is
// larger than kMaxDataFileBytes, or is a link leading out of its package
// (projectFolder, empty for a data file outside any package).
bool ReadDataFile(const QString& dataFile, const QString& projectFolder, QString& text, QString& message);

// The text between the root element's start and end tags. When either is
// missing or nothing stands between them, found is false and the whole text
// is returned, so that as much as possible of a damaged file is read.
QString CutRootElement(const QString& text, bool& found);

// Whether two paths name the same item: canonical (links resolved) and
// case-sensitive. False when either is empty.
bool SamePath(const QString& a, const QString& b);

} // namespace ProjectFiles

} // namespace vy
