#pragma once

#include <QString>
#include <QVariant>

// The application's preference defaults and the names it keeps them under.
namespace vy::vyoPrefs {

// The version text written as "Version" at every start.
QString VersionText();

// "VideoFormat" becomes "NTSC" when missing; "Version" is always written anew.
void SetDefaultPreferences();
// Stores the value only when the key is missing.
void SetDefaultPreference(const QString& key, const QVariant& value);
// The folder name older versions used ("The Voyent Zozovo Vor prefs").
QString GetPrefsFolderName();

} // namespace vy::vyoPrefs
