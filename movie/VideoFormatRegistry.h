#pragma once

#include "movie/VideoFormat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace vy {

// The four built-in video formats and the user's custom ones. The application
// object owns one; the custom formats live in the preferences under
// "CustomFormats" (a dictionary of name to record), written after every change
// through the preference writer it is made with. Menus are the
// application's: the registry only tells it when they must be rebuilt and
// gives the entries' order.
class VideoFormatRegistry
{
public:
    // Stores the custom formats; an empty writer stores nothing.
    using PreferenceWriter = std::function<void(const DictionaryPtr& customFormats)>;
    using MenuUpdater = std::function<void()>;
    using FormatAlteredHandler = std::function<void(const QString& oldName, const QString& newName)>;

    // The custom formats go to the preferences (Prefs) unless another writer is given.
    explicit VideoFormatRegistry(PreferenceWriter writer = WriteToPrefs);
    // The preference writer of the program: "CustomFormats" in Prefs.
    static void WriteToPrefs(const DictionaryPtr& customFormats);

    void SetMenuUpdater(MenuUpdater updater) { mMenuUpdater = std::move(updater); }
    // Switches the open windows that use the old name to the new one.
    void SetFormatAlteredHandler(FormatAlteredHandler handler) { mFormatAltered = std::move(handler); }

    // "NTSC", "PAL", "720p" or "1080p", letter case ignored.
    static bool IsBuiltInName(const QString& name);

    // The custom record of that name (the registry's own object), else a new
    // built-in record, else a fallback 720 x 480 at 29.97 carrying the name
    // ("Custom Format" for an empty name). Never null.
    VideoFormatPtr GetNamedVideoFormat(const QString& name) const;

    // Files the record under its name, replacing one of that name, and stores
    // the whole registry in the preferences. A record with a size or rate out
    // of range, or with a built-in format's name, is refused (false).
    bool AddOrAlterCustomVideoFormat(const VideoFormatPtr& format);
    // Drops the name when present and stores the registry either way.
    void RemoveCustomVideoFormat(const QString& name);
    // True when a custom format has the name, or when builtInsCount is set
    // and it is a built-in one (names compare without regard to letter case).
    bool VideoFormatNameExists(const QString& name, bool builtInsCount) const;

    // Rebuilds the registry from the stored dictionary at start-up, each record
    // under its own "Name"; the later of two records of one name stays.
    // Records that are not dictionaries, hold an unusable size or rate, or
    // take a built-in name are skipped; the registry is then stored once.
    // Null stored: the registry is emptied and the menus left alone.
    void LoadCustomVideoFormats(const DictionaryPtr& stored);

    // The name itself when a built-in or custom format has it, else "NTSC":
    // a stored format name that names nothing usable is not made up.
    QString UsableFormatName(const QString& name) const;

    // What the Format menu's remove entry does: drop the format, rebuild the
    // menus, and switch the windows that used it to "NTSC".
    void RemoveFormatEntryChosen(const VideoFormatPtr& format);

    // The custom formats in the order their menu entries stand (the same in
    // the Format menu and both submenus): the reverse of the registry's order.
    QList<VideoFormatPtr> MenuEntryFormats() const;
    // A format name as a menu caption: Qt reads "&" as a mnemonic marker.
    static QString MenuCaptionForName(const QString& name);

    // "NOTE: Images with dimensions (WxH) can be imported without scaling or trimming."
    QString GetVideoFormatNoticeString(const QString& formatName) const;

    // The registry as the preferences hold it: name to record dictionary.
    DictionaryPtr ToPreferenceDictionary() const;
    int CustomCount() const { return int(mCustomFormats.size()); }

private:
    int IndexOf(const QString& name) const;
    void Reindex();
    // Files the record without storing the registry; false when refused.
    bool File(const VideoFormatPtr& format);
    void StoreInPreferences() const;

    // Registry order is insertion order; a replaced record keeps its place.
    QList<VideoFormatPtr> mCustomFormats;
    // Case-folded name to index in mCustomFormats.
    QHash<QString, int> mIndex;
    PreferenceWriter mPreferenceWriter;
    MenuUpdater mMenuUpdater;
    FormatAlteredHandler mFormatAltered;
};

} // namespace vy
