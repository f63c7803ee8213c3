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
};

// The project package and the data file inside it.
namespace VoyentFileTypes {
const FileType& VoyentEffectProject();
const FileType& VoyentEffectFile();
// One dialog filter that offers the package and the data file together.
QString AllDialogFilter();
} // namespace VoyentFileTypes

} // namespace vy
