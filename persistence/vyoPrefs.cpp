/*
 * Fills in preference defaults through Prefs. A missing "VideoFormat" key gets "NTSC", while the
 * version text is written on every call and replaces any stored "Version".
 */
#include "persistence/vyoPrefs.h"

#include "persistence/Prefs.h"

namespace vy::vyoPrefs {

QString VersionText()
{
    return QStringLiteral(VY_VERSION_TEXT);
}

void SetDefaultPreferences()
{
    SetDefaultPreference(QStringLiteral("VideoFormat"), QStringLiteral("NTSC"));
    Prefs::Set(QStringLiteral("Version"), VersionText());
}

void SetDefaultPreference(const QString& key, const QVariant& value)
{
    if (!Prefs::HasKey(key))
        Prefs::Set(key, value);
}

QString GetPrefsFolderName()
{
    return QStringLiteral("The Voyent Zozovo Vor prefs");
}

} // namespace vy::vyoPrefs
