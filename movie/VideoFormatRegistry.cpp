#include "movie/VideoFormatRegistry.h"

#include "persistence/Prefs.h"

namespace vy {

namespace {
struct BuiltIn
{
    const char* name;
    int width;
    int height;
    double fps;
};

constexpr BuiltIn kBuiltIns[] = {
    { "NTSC", 720, 480, 29.97 },
    { "PAL", 720, 576, 25.0 },
    { "720p", 1280, 720, 24.0 },
    { "1080p", 1920, 1080, 24.0 },
};
} // namespace

VideoFormatRegistry::VideoFormatRegistry()
    : mPreferenceWriter([](const DictionaryPtr& customFormats) {
        Prefs::Set(QStringLiteral("CustomFormats"), false, Dictionary::FromDictionary(customFormats));
    })
{ }

QStringList VideoFormatRegistry::BuiltInNames()
{
    QStringList names;
    for (const auto& b : kBuiltIns)
        names << QString::fromLatin1(b.name);
    return names;
}

int VideoFormatRegistry::IndexOf(const QString& name) const
{
    for (int i = 0; i < mCustomFormats.size(); ++i)
        if (mCustomFormats[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

VideoFormatPtr VideoFormatRegistry::GetNamedVideoFormat(const QString& name) const
{
    if (const int i = IndexOf(name); i >= 0)
        return mCustomFormats[i];
    for (const auto& b : kBuiltIns)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return VideoFormat::Create(QString::fromLatin1(b.name), b.width, b.height, b.fps);
    return VideoFormat::Create(name.isEmpty() ? QStringLiteral("Custom Format") : name, 720, 480, 29.97);
}

bool VideoFormatRegistry::VideoFormatNameExists(const QString& name, bool builtInsCount) const
{
    if (IndexOf(name) >= 0)
        return true;
    if (builtInsCount)
        for (const auto& b : kBuiltIns)
            if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool VideoFormatRegistry::AddOrAlterCustomVideoFormat(const VideoFormatPtr& format)
{
    if (!format || !format->IsValid())
        return false;
    if (const int i = IndexOf(format->Name()); i >= 0)
        mCustomFormats[i] = format;
    else
        mCustomFormats.append(format);
    StoreInPreferences();
    return true;
}

void VideoFormatRegistry::RemoveCustomVideoFormat(const QString& name)
{
    if (const int i = IndexOf(name); i >= 0)
        mCustomFormats.removeAt(i);
    StoreInPreferences();
}

void VideoFormatRegistry::LoadCustomVideoFormats(const DictionaryPtr& stored)
{
    mCustomFormats.clear();
    mLoaded = true;
    if (!stored)
        return;
    for (int i = 0; i < stored->Count(); ++i) {
        const DictionaryPtr record = Dictionary::ToDictionary(stored->ValueAt(i));
        if (!record)
            continue;
        AddOrAlterCustomVideoFormat(std::make_shared<VideoFormat>(*record));
    }
    if (mMenuUpdater)
        mMenuUpdater();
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
    if (mFormatAltered)
        mFormatAltered(name, QStringLiteral("NTSC"));
}

QList<VideoFormatPtr> VideoFormatRegistry::MenuEntryFormats() const
{
    QList<VideoFormatPtr> entries;
    for (auto it = mCustomFormats.crbegin(); it != mCustomFormats.crend(); ++it)
        entries.append(*it);
    return entries;
}

QString VideoFormatRegistry::MenuCaptionForName(const QString& name)
{
    QString caption = name;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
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
