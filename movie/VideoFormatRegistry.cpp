/*
 * Keeps custom video formats in a list with a case-folded name-to-index map beside it, over a
 * fixed table of built-ins that is never stored. Lookups try custom records, then built-ins, then
 * a default. Each change is written through the preference writer, and the optional menu-updater
 * and format-altered callbacks let the menus and projects follow.
 */
#include "movie/VideoFormatRegistry.h"

#include "persistence/Prefs.h"
#include "platform/EscapedMenuText.h"

namespace vy {

namespace {
struct BuiltIn
{
    const char* name;
    int width;
    int height;
    double fps;
};

// Built-in names that custom records may not take; the checks against them ignore case.
constexpr BuiltIn kBuiltIns[] = {
    { "NTSC", 720, 480, 29.97 },
    { "PAL", 720, 576, 25.0 },
    { "720p", 1280, 720, 24.0 },
    { "1080p", 1920, 1080, 24.0 },
};
} // namespace

VideoFormatRegistry::VideoFormatRegistry(PreferenceWriter writer)
    : mPreferenceWriter(std::move(writer))
{ }

// Writes under the "CustomFormats" key.
void VideoFormatRegistry::WriteToPrefs(const DictionaryPtr& customFormats)
{
    Prefs::Set(QStringLiteral("CustomFormats"), Dictionary::FromDictionary(customFormats));
}

bool VideoFormatRegistry::IsBuiltInName(const QString& name)
{
    for (const auto& b : kBuiltIns)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int VideoFormatRegistry::IndexOf(const QString& name) const
{
    return mIndex.value(name.toCaseFolded(), -1);
}

// Rebuilt after a removal because every later index shifts down by one; for names equal after case
// folding, the later index wins.
void VideoFormatRegistry::Reindex()
{
    mIndex.clear();
    for (int i = 0; i < mCustomFormats.size(); ++i)
        mIndex.insert(mCustomFormats[i]->Name().toCaseFolded(), i);
}

bool VideoFormatRegistry::File(const VideoFormatPtr& format)
{
    // A built-in name stays the built-in format's: a custom record under it
    // would change the size of every project in that format.
    if (!format || !format->IsValid() || IsBuiltInName(format->Name()))
        return false;
    // A name equal after case folding replaces the record in place, keeping its position and map
    // entry.
    if (const int i = IndexOf(format->Name()); i >= 0) {
        mCustomFormats[i] = format;
    } else {
        mIndex.insert(format->Name().toCaseFolded(), int(mCustomFormats.size()));
        mCustomFormats.append(format);
    }
    return true;
}

VideoFormatPtr VideoFormatRegistry::GetNamedVideoFormat(const QString& name) const
{
    if (const int i = IndexOf(name); i >= 0)
        return mCustomFormats[i];
    // Custom records cannot carry a built-in name, so they never hide a built-in.
    for (const auto& b : kBuiltIns)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return VideoFormat::Create(QString::fromLatin1(b.name), b.width, b.height, b.fps);
    // An unknown name still gets a usable format: 720x480 at 29.97, under that name, or "Custom
    // Format" when the name is empty.
    return VideoFormat::Create(name.isEmpty() ? QStringLiteral("Custom Format") : name, 720, 480, 29.97);
}

bool VideoFormatRegistry::VideoFormatNameExists(const QString& name, bool builtInsCount) const
{
    return IndexOf(name) >= 0 || (builtInsCount && IsBuiltInName(name));
}

bool VideoFormatRegistry::AddOrAlterCustomVideoFormat(const VideoFormatPtr& format)
{
    if (!File(format))
        return false;
    StoreInPreferences();
    return true;
}

void VideoFormatRegistry::RemoveCustomVideoFormat(const QString& name)
{
    if (const int i = IndexOf(name); i >= 0) {
        mCustomFormats.removeAt(i);
        Reindex();
    }
    // Stored even when the name was unknown.
    StoreInPreferences();
}

void VideoFormatRegistry::LoadCustomVideoFormats(const DictionaryPtr& stored)
{
    // Loading replaces everything. A null dictionary leaves the list empty, with nothing stored
    // and no menu update.
    mCustomFormats.clear();
    mIndex.clear();
    if (!stored)
        return;
    // Filed one by one and stored once: thousands of entries load at once.
    for (int i = 0; i < stored->Count(); ++i) {
        const DictionaryPtr record = Dictionary::ToDictionary(stored->ValueAt(i));
        if (!record)
            continue;
        // A record that fails File (invalid, or under a built-in name) is dropped silently; a
        // later record with an equal name replaces an earlier one.
        File(std::make_shared<VideoFormat>(*record));
    }
    // Stored back whenever the input had entries, so dropped records vanish from the preferences.
    if (stored->Count() > 0)
        StoreInPreferences();
    if (mMenuUpdater)
        mMenuUpdater();
}

QString VideoFormatRegistry::UsableFormatName(const QString& name) const
{
    // A name that is neither custom nor built-in falls back to NTSC.
    return VideoFormatNameExists(name, true) ? name : QStringLiteral("NTSC");
}

void VideoFormatRegistry::RemoveFormatEntryChosen(const VideoFormatPtr& format)
{
    if (!format)
        return;
    // Take the name first: rebuilding the menus drops the entry that called us.
    const QString name = format->Name();
    RemoveCustomVideoFormat(name);
    if (mMenuUpdater)
        mMenuUpdater();
    // Projects in the removed format are told to switch to NTSC.
    if (mFormatAltered)
        mFormatAltered(name, QStringLiteral("NTSC"));
}

QList<VideoFormatPtr> VideoFormatRegistry::MenuEntryFormats() const
{
    QList<VideoFormatPtr> entries;
    // Reversed, so the newest custom format comes first in the menu.
    for (auto it = mCustomFormats.crbegin(); it != mCustomFormats.crend(); ++it)
        entries.append(*it);
    return entries;
}

QString VideoFormatRegistry::MenuCaptionForName(const QString& name)
{
    return EscapedMenuText(name);
}

QString VideoFormatRegistry::GetVideoFormatNoticeString(const QString& formatName) const
{
    const VideoFormatPtr format = GetNamedVideoFormat(formatName);
    return QStringLiteral("NOTE: Images with dimensions (") + QString::number(format->Width()) + QStringLiteral("x")
        + QString::number(format->Height()) + QStringLiteral(") can be imported without scaling or trimming.");
}

DictionaryPtr VideoFormatRegistry::ToPreferenceDictionary() const
{
    auto dict = std::make_shared<Dictionary>();
    // Keyed by name, so loading reads each value back as one record.
    for (const auto& format : mCustomFormats) {
        // The record itself, as its pairs keep their types (text, integers, real).
        dict->SetValue(format->Name(), Dictionary::FromDictionary(format));
    }
    return dict;
}

void VideoFormatRegistry::StoreInPreferences() const
{
    if (mPreferenceWriter)
        mPreferenceWriter(ToPreferenceDictionary());
}

} // namespace vy
