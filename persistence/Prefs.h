#pragma once

#include "persistence/Preferences.h"
#include "platform/Dictionary.h"

#include <QString>
#include <QVariant>
#include <memory>

// The application's preferences: a current store and a prior store that
// mirrors it, loaded from the preferences file at start and written whole at
// quit. Used on the GUI thread only.
//
// Start:  Prefs::LoadPreferences(); read "CustomFormats" and "RecentItems";
//         vyoPrefs::SetDefaultPreferences().
// Quit:   Prefs::Set("RecentItems", text); Prefs::SavePreferences().
//
// The file is <config>/Voyent Zozovo Vor prefs/preferences, where <config> is
// the user's configuration folder (QStandardPaths::GenericConfigLocation).
namespace vy::Prefs {

// Reads the preferences file into both stores when there is one. A missing,
// unreadable or oversized file, or one that is not a plain file (a pipe, a
// device), leaves the stores as they were.
void LoadPreferences();
// Writes the current store to the preferences file, whole, through CheckedFile:
// the previous file stays until the new one is complete. A link in the
// file's place is followed only to a plain file, which is replaced in its own
// folder. False when nothing was written, with errorText the cause in plain
// words ("The disk is full"), without a full stop.
bool SavePreferences(QString* errorText = nullptr);

// The preferences folder (the legacy folder is renamed to it first); made
// when create is set. Empty when it does not exist.
QString GetPrefsFolder(bool create);
// The file "preferences" in that folder (it need not exist); empty without folder.
QString GetPrefsFile(bool create);

// The current store as the file's text; empty before any store exists.
QString GetXML();
// Parses a file's text into both stores.
void SetXML(const QString& text);
void CreateDataIfNeeded();

// Stores a value in both stores by its type: QString, int, double, bool,
// QDateTime, QColor, QFileInfo, DictionaryPtr (a video format record too, as
// a DictionaryPtr), or a PreferencePtr (its value). An invalid QVariant or a
// null pointer changes nothing; an empty text is a value. Other types change
// nothing and report an internal error for each store. An empty key raises
// PreferenceContractError.
void Set(const QString& key, const QVariant& value);
// The same on one given store.
void Set(Preferences& store, const QString& key, const QVariant& value);

QString GetString(const QString& key, const QString& fallback = QString(), bool prior = false);
// The stored dictionary itself (not a copy); the default, or a new empty
// dictionary, when the key is missing or holds no dictionary. Never nullptr.
DictionaryPtr GetDictionary(const QString& key, const DictionaryPtr& fallback = nullptr, bool prior = false);
bool HasKey(const QString& key);

// The largest preferences file that is read; larger ones are ignored. Far
// above what the program writes (thousands of custom formats take a few MB),
// so a file it wrote always reads back.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

} // namespace vy::Prefs
