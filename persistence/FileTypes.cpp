/*
 * Describes the program's file kinds. From their ';'-separated extension strings it derives a
 * normalised list, a name match and one dialog filter.
 */
#include "persistence/FileTypes.h"

namespace vy {

QStringList FileType::ExtensionList() const
{
    QStringList list;
    // For example, " vyop; .vyo ;" gives ".vyop" and ".vyo": blanks are trimmed and a missing dot
    // is added.
    for (const QString& entry : mExtensions.split(u';', Qt::SkipEmptyParts)) {
        const QString ext = entry.trimmed();
        if (!ext.isEmpty())
            list << (ext.startsWith(u'.') ? ext : u'.' + ext);
    }
    return list;
}

bool FileType::Matches(const QString& fileName) const
{
    for (const QString& ext : ExtensionList())
        if (fileName.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace VoyentFileTypes {
const FileType& VoyentEffectProject()
{
    // Built once, on the first call, and shared by reference after that.
    static const FileType type { QStringLiteral("Voyent Zozovo Vorject"), QStringLiteral(".vyop"),
        QStringLiteral("fold"), QStringLiteral("VYOK") };
    return type;
}

const FileType& VoyentEffectFile()
{
    static const FileType type { QStringLiteral("Voyent Effect File"), QStringLiteral(".vyo"), QString(),
        QStringLiteral("VYOK") };
    return type;
}

QString AllDialogFilter()
{
    QStringList patterns;
    for (const FileType* type : { &VoyentEffectProject(), &VoyentEffectFile() })
        for (const QString& ext : type->ExtensionList())
            patterns << u'*' + ext;
    // Gives the project type's name followed by "(*.vyop *.vyo)", with one pattern for each
    // extension of both types.
    return VoyentEffectProject().mName + QStringLiteral(" (") + patterns.join(u' ') + u')';
}
} // namespace VoyentFileTypes

} // namespace vy
