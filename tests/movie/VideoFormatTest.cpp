/*
 * Checks how VideoFormat reads stored keys and which sizes and rates it accepts. It also checks
 * how VideoFormatRegistry resolves names among built-ins, custom formats and fallbacks. Further
 * tests cover when the registry hands its whole dictionary to the store callback and when it calls
 * the menu and format-altered hooks. The fixtures are plain registries with counting lambdas in
 * place of preferences and menus.
 */
#include "movie/VideoFormatRegistry.h"

#include <QSize>
#include <gtest/gtest.h>

using namespace vy;

// Key case does not matter: "width" sets Width and "extra" reads "Extra". Text is read for its
// leading number, so "12.5fps" gives 12.5. A bare format defaults to 30 fps, while the registry's
// fallbacks use 29.97.
TEST(VideoFormat, MissingKeysReadTheirDefaultsAndTextReadsAsNumber)
{
    VideoFormat empty;
    EXPECT_EQ(empty.Name(), "Custom Format");
    EXPECT_EQ(empty.Width(), 720);
    EXPECT_EQ(empty.Height(), 480);
    EXPECT_DOUBLE_EQ(empty.FPS(), 30.0); // not 29.97

    Dictionary stored;
    stored.SetValue("width", QStringLiteral("640"));
    stored.SetValue("FPS", QStringLiteral("12.5fps"));
    stored.SetValue("Extra", 7);
    VideoFormat copy(stored);
    EXPECT_EQ(copy.Width(), 640);
    EXPECT_DOUBLE_EQ(copy.FPS(), 12.5);
    EXPECT_EQ(copy.Value("extra").toInt(), 7); // unknown pairs ride along
}

TEST(VideoFormat, ValidityFollowsTheCustomFormatLimits)
{
    // Sizes of 1 and 8192 pass, and 0, -5 and 8193 fail. Rates of 0.5 and 240 pass, and 0, 241 and
    // NaN fail.
    EXPECT_TRUE(VideoFormat("a", 1, 1, 0.5).IsValid());
    EXPECT_TRUE(VideoFormat("a", 8192, 8192, 240).IsValid());
    EXPECT_FALSE(VideoFormat("a", 0, 480, 30).IsValid());
    EXPECT_FALSE(VideoFormat("a", 720, -5, 30).IsValid());
    EXPECT_FALSE(VideoFormat("a", 8193, 480, 30).IsValid());
    EXPECT_FALSE(VideoFormat("a", 720, 480, 0).IsValid());
    EXPECT_FALSE(VideoFormat("a", 720, 480, 241).IsValid());
    EXPECT_FALSE(VideoFormat("a", 720, 480, std::nan("")).IsValid());
}

TEST(VideoFormatRegistry, ResolvesBuiltInsCustomsAndFallbacks)
{
    VideoFormatRegistry registry;
    registry.LoadCustomVideoFormats(std::make_shared<Dictionary>());
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Web", 640, 360, 15));
    struct Case
    {
        const char* ask;
        const char* name;
        int width;
        int height;
        double fps;
    };
    // Lookups ignore case and return the stored spelling. An empty name gives "Custom Format", and
    // an unknown one keeps its own name; both use 720 x 480 at 29.97.
    const Case cases[] = {
        { "NTSC", "NTSC", 720, 480, 29.97 },
        { "pal", "PAL", 720, 576, 25 },
        { "720P", "720p", 1280, 720, 24 },
        { "1080p", "1080p", 1920, 1080, 24 },
        { "WEB", "Web", 640, 360, 15 },
        { "", "Custom Format", 720, 480, 29.97 },
        { "Gone", "Gone", 720, 480, 29.97 },
    };
    for (const Case& c : cases) {
        const VideoFormatPtr f = registry.GetNamedVideoFormat(c.ask);
        ASSERT_TRUE(f) << c.ask;
        EXPECT_EQ(f->Name(), c.name) << c.ask;
        EXPECT_EQ(f->Width(), c.width) << c.ask;
        EXPECT_EQ(f->Height(), c.height) << c.ask;
        EXPECT_DOUBLE_EQ(f->FPS(), c.fps) << c.ask;
    }
    // Built-ins are fresh records; a custom name gives the registry's own.
    EXPECT_NE(registry.GetNamedVideoFormat("NTSC"), registry.GetNamedVideoFormat("NTSC"));
    EXPECT_EQ(registry.GetNamedVideoFormat("Web"), registry.GetNamedVideoFormat("web"));

    // A built-in name counts only when the second argument is true; a custom name counts either
    // way.
    EXPECT_FALSE(registry.VideoFormatNameExists("1080p", false));
    EXPECT_TRUE(registry.VideoFormatNameExists("1080p", true));
    EXPECT_TRUE(registry.VideoFormatNameExists("wEB", false));
    // An unknown name reports the fallback size, 720x480.
    EXPECT_EQ(registry.GetVideoFormatNoticeString("Web"),
        "NOTE: Images with dimensions (640x360) can be imported without scaling or trimming.");
    EXPECT_EQ(registry.GetVideoFormatNoticeString("nothing"),
        "NOTE: Images with dimensions (720x480) can be imported without scaling or trimming.");
}

TEST(VideoFormatRegistry, EveryChangeStoresTheWholeRegistryInThePreferences)
{
    DictionaryPtr stored;
    int writes = 0;
    // The callback receives the whole custom dictionary on each change; loading an empty one makes
    // no write.
    VideoFormatRegistry registry([&](const DictionaryPtr& d) {
        stored = d;
        ++writes;
    });
    registry.LoadCustomVideoFormats(std::make_shared<Dictionary>());
    EXPECT_EQ(writes, 0);

    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("A", 100, 50, 10));
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("B", 200, 100, 12.5));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Count(), 2);
    const DictionaryPtr b = Dictionary::ToDictionary(stored->Value("b"));
    ASSERT_TRUE(b);
    // Each field keeps its own type in storage, so FPS stays a double rather than text.
    EXPECT_EQ(b->Value("Name").typeId(), QMetaType::QString);
    EXPECT_EQ(b->Value("Width").typeId(), QMetaType::Int);
    EXPECT_EQ(b->Value("FPS").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(b->Value("FPS").toDouble(), 12.5);

    // Altering keeps one record per name.
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("a", 300, 150, 10));
    EXPECT_EQ(stored->Count(), 2);
    EXPECT_EQ(registry.GetNamedVideoFormat("A")->Width(), 300);

    // Removing a name that is not there still stores.
    const int before = writes;
    registry.RemoveCustomVideoFormat("nobody");
    EXPECT_EQ(writes, before + 1);
    registry.RemoveCustomVideoFormat("A");
    EXPECT_EQ(stored->Count(), 1);
    EXPECT_FALSE(stored->HasKey("A"));

    // Out-of-range records never get in.
    EXPECT_FALSE(registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Huge", 100000, 100, 10)));
    EXPECT_FALSE(registry.VideoFormatNameExists("Huge", true));
}

TEST(VideoFormatRegistry, LoadingFilesRecordsUnderTheirOwnNamesAndSkipsBadOnes)
{
    auto stored = std::make_shared<Dictionary>();
    auto misfiled = std::make_shared<Dictionary>();
    misfiled->SetValue("Name", QStringLiteral("Real Name"));
    misfiled->SetValue("Width", 320);
    misfiled->SetValue("Height", 240);
    misfiled->SetValue("FPS", 15.0);
    // The record is stored under one key but named another inside. The stored dictionary also
    // holds a value that is no record and a record with zero width.
    stored->SetValue("Key Name", Dictionary::FromDictionary(misfiled));
    stored->SetValue("NotARecord", 5);
    auto bad = std::make_shared<Dictionary>();
    bad->SetValue("Name", QStringLiteral("Bad"));
    bad->SetValue("Width", 0);
    stored->SetValue("Bad", Dictionary::FromDictionary(bad));

    VideoFormatRegistry registry;
    int menuUpdates = 0;
    registry.SetMenuUpdater([&] { ++menuUpdates; });
    // A load with a dictionary calls the menu updater once. Only the record under its inner name
    // survives.
    registry.LoadCustomVideoFormats(stored);
    EXPECT_EQ(menuUpdates, 1);
    EXPECT_EQ(registry.CustomCount(), 1);
    EXPECT_TRUE(registry.VideoFormatNameExists("Real Name", false));
    EXPECT_FALSE(registry.VideoFormatNameExists("Key Name", false));
    EXPECT_EQ(registry.GetNamedVideoFormat("Real Name")->Width(), 320);

    // Null empties the customs but leaves the menus alone.
    registry.LoadCustomVideoFormats(nullptr);
    EXPECT_EQ(registry.CustomCount(), 0);
    EXPECT_EQ(menuUpdates, 1); // no stored value: the menus are left alone
}

TEST(VideoFormatRegistry, MenuEntriesStandInReverseOrderAndRemovalSwitchesWindowsToNTSC)
{
    VideoFormatRegistry registry;
    int menuUpdates = 0;
    QStringList altered;
    registry.SetMenuUpdater([&] { ++menuUpdates; });
    registry.SetFormatAlteredHandler([&](const QString& from, const QString& to) { altered << from + ">" + to; });
    registry.LoadCustomVideoFormats(std::make_shared<Dictionary>());
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("A", 100, 50, 10));
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Tom & Jerry", 100, 50, 10));

    // The newest custom format comes first.
    const QList<VideoFormatPtr> entries = registry.MenuEntryFormats();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->Name(), "Tom & Jerry");
    EXPECT_EQ(entries[1]->Name(), "A");
    // The ampersand is doubled so that Qt does not read it as a mnemonic marker.
    EXPECT_EQ(VideoFormatRegistry::MenuCaptionForName("Tom & Jerry"), "Tom && Jerry");

    menuUpdates = 0;
    // Removing through the menu updates the menus once and reports the removed name switched to
    // NTSC.
    registry.RemoveFormatEntryChosen(entries[0]);
    EXPECT_EQ(menuUpdates, 1);
    EXPECT_EQ(altered, QStringList { "Tom & Jerry>NTSC" });
    EXPECT_EQ(registry.MenuEntryFormats().size(), 1);
}

TEST(VideoFormatRegistry, ABuiltInNameIsNeverTakenByACustomFormat)
{
    int writes = 0;
    VideoFormatRegistry registry([&](const DictionaryPtr&) { ++writes; });
    // Built-in names are refused in any case, and nothing is written.
    for (const char* name : { "NTSC", "pal", "720P", "1080p" })
        EXPECT_FALSE(registry.AddOrAlterCustomVideoFormat(VideoFormat::Create(name, 16, 16, 1))) << name;
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(registry.CustomCount(), 0);
    EXPECT_EQ(registry.GetNamedVideoFormat("ntsc")->Width(), 720);

    // Nor when read from the preferences.
    auto stored = std::make_shared<Dictionary>();
    auto shadow = std::make_shared<Dictionary>();
    shadow->SetValue("Name", QStringLiteral("NTSC"));
    shadow->SetValue("Width", 16);
    shadow->SetValue("Height", 16);
    shadow->SetValue("FPS", 1.0);
    stored->SetValue("NTSC", Dictionary::FromDictionary(shadow));
    // A stored record named like a built-in is skipped as well, and NTSC keeps its own size and
    // rate.
    registry.LoadCustomVideoFormats(stored);
    EXPECT_EQ(registry.CustomCount(), 0);
    const VideoFormatPtr ntsc = registry.GetNamedVideoFormat("NTSC");
    EXPECT_EQ(QSize(ntsc->Width(), ntsc->Height()), QSize(720, 480));
    EXPECT_DOUBLE_EQ(ntsc->FPS(), 29.97);
}

TEST(VideoFormatRegistry, AStoredFormatNameThatNamesNothingUsableFallsBackToNTSC)
{
    VideoFormatRegistry registry { nullptr };
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Postcard", 640, 480, 30));
    // A custom or built-in name comes back as given, keeping its case; anything else gives NTSC. A
    // null store callback is accepted.
    EXPECT_EQ(registry.UsableFormatName("postcard"), "postcard");
    EXPECT_EQ(registry.UsableFormatName("PAL"), "PAL");
    EXPECT_EQ(registry.UsableFormatName("Nowhere"), "NTSC");
    EXPECT_EQ(registry.UsableFormatName(""), "NTSC");
    // A refused record is not filed, so its name names nothing.
    registry.AddOrAlterCustomVideoFormat(VideoFormat::Create("Huge", 99999, 480, 30));
    EXPECT_EQ(registry.UsableFormatName("Huge"), "NTSC");
}

TEST(VideoFormatRegistry, ThousandsOfStoredFormatsLoadWithOneWriteOfThePreferences)
{
    auto stored = std::make_shared<Dictionary>();
    for (int i = 0; i < 3000; ++i) {
        const QString name = QStringLiteral("Format %1").arg(i);
        // Widths run 100 + i, so "Format 2999" is 3099 wide.
        stored->SetValue(name, Dictionary::FromDictionary(VideoFormat::Create(name, 100 + i, 100, 25)));
    }
    int writes = 0;
    DictionaryPtr written;
    VideoFormatRegistry registry([&](const DictionaryPtr& d) {
        ++writes;
        written = d;
    });
    registry.LoadCustomVideoFormats(stored);
    // Loading 3000 records writes the preferences once, not once per record.
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Count(), 3000);
    EXPECT_EQ(registry.CustomCount(), 3000);
    EXPECT_EQ(registry.GetNamedVideoFormat("FORMAT 2999")->Width(), 3099);

    // Removing one keeps every other name found.
    registry.RemoveCustomVideoFormat("Format 10");
    EXPECT_FALSE(registry.VideoFormatNameExists("Format 10", false));
    EXPECT_EQ(registry.GetNamedVideoFormat("format 11")->Width(), 111);
    EXPECT_EQ(registry.GetNamedVideoFormat("Format 2999")->Width(), 3099);
}
