#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// File-name arithmetic on paths, and the writing of a project package's
// pictures. An "item" is a path (absolute as a rule); an empty path is "no
// item". Names and extensions compare without regard to letter case;
// positions are 1-based, 0 for none.
namespace vy::FolderItemExtensions {

// Position of the last "." in text; 0 when there is none.
int FindLastDotPosition(const QString& text);
// The extension with a leading "." (an empty text gives a lone ".").
QString StartExtensionWithPeriod(const QString& extension);

// The item's file name (the last path element).
QString GetName(const QString& item);
// The name up to its last "."; the whole name when it has none.
QString GetBaseName(const QString& item);
// The name from its last "." on, the dot included; empty when it has none.
QString GetExtension(const QString& item);
// GetBaseName + StartExtensionWithPeriod(extension).
QString NameWithNewExtension(const QString& item, const QString& extension);
// The item itself when its name already is NameWithNewExtension (letter case
// ignored), else its sibling of that name (which need not exist). Empty for
// an empty item.
QString GetFolderItemWithExtension(const QString& item, const QString& extension);

// True when the item's name ends with one of the extensions (";"-separated,
// each with or without its leading "."), letter case ignored.
bool IsAFileType(const QString& item, const QString& extensions);
bool IsAFileType(const QString& item, const QStringList& extensions);

// Whether two paths name the same file: equal absolute paths, or equal
// canonical paths once links are resolved. Case-sensitive, as Linux file
// names are. False when b is empty.
bool Equals(const QString& a, const QString& b);

// True when path (which must exist) resolves, links and all, to a place
// strictly inside folder.
bool ResolvesInside(const QString& folder, const QString& path);

// Writes a picture (a Picture's colour pixels, or its mask, each a picture of
// its own) as a 24-bit BMP file, replacing a file of that name only once the
// new one is complete and checked whole. False (and errorText: the cause in
// plain words, such as "The disk is full") when nothing usable was written,
// also for an empty picture.
bool SaveAsBMP(const QString& item, const QImage& image, QString* errorText = nullptr);

} // namespace vy::FolderItemExtensions
