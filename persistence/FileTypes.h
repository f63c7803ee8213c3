#pragma once

#include <QString>
#include <QStringList>

namespace vy {

// A named kind of file the program reads or writes. Extensions carry their
// leading "." and are separated by ";".
struct FileType
{
    QString mName;
    QString mExtensions;
    QString mMacType;
    QString mMacCreator;

    // The extensions as a list, each with its ".", empty entries left out.
    QStringList ExtensionList() const;
    // True when the name ends with one of the extensions, letter case ignored.
    bool Matches(const QString& fileName) const;
    // A Qt dialog name filter: "Name (*.a *.b)".
    QString DialogFilter() const;
};

// Pictures and movies the program reads or writes but does not own.
namespace OtherFileTypes {
const FileType& ImageFile();
const FileType& QTMovie();
} // namespace OtherFileTypes

// The project package and the data file inside it.
namespace VoyentFileTypes {
const FileType& VoyentEffectProject();
const FileType& VoyentEffectFile();
// The names of both project types, each followed by ";": the File > Open filter.
QString All();
// One dialog filter that offers the package and the data file together.
QString AllDialogFilter();
} // namespace VoyentFileTypes

} // namespace vy
