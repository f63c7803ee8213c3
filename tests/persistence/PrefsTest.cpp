/*
 * Tests the preferences store across simulated runs of the program: reading the file at start,
 * filling in defaults, writing at quit, and what a save does with links, blocked folders and
 * damaged files. The fixture points the user's configuration folder at a fresh temporary folder.
 * Start, Quit and Restart play one run: load the file, read two keys, set defaults; then store the
 * recent list and save; then drop the in-memory store so the next Start sees only what reached the
 * file. PrefsLinkTest adds a helper that puts a link in the preferences file's place, saves
 * through it and checks both ends of the link.
 */
#include "persistence/Prefs.h"
#include "persistence/PersistenceTestSeams.h"
#include "persistence/PreferenceContractError.h"
#include "persistence/StringPreference.h"
#include "persistence/vyoPrefs.h"
#include "platform/Picture.h"

#include "PrintQt.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedPrefs.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vy;

namespace {

// Each test gets its own temporary folder, so no test can see another's preferences file.
class PrefsTest : public testing::Test
{
protected:
    // Every path below lies inside mDir, so a folder that could not be made would leave the test
    // with no real place to write.
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    // Error texts in the tests quote this path, so it must match the folder the save makes under
    // the configuration folder.
    QString FolderPath() const { return mDir.filePath("Voyent Zozovo Vor prefs"); }
    // The file being tested lies inside FolderPath, so writing here first makes the folder that
    // Start will read from.
    QString FilePath() const { return mDir.filePath("Voyent Zozovo Vor prefs/preferences"); }
    // A fatal assertion inside a helper only returns from the helper, so the test goes on after a
    // failed write and fails later on the content it expected.
    void WriteFile(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(test::WriteFile(path, bytes)); }
    static QByteArray ReadFile(const QString& path) { return test::ReadFile(path); }
    // What the application does at start and at quit.
    void Start()
    {
        // The file is read before the defaults are set, so stored values are in place when
        // SetDefaultPreferences runs; the tests show it keeps a stored VideoFormat but always sets
        // Version.
        Prefs::LoadPreferences();
        // On a first start this is an empty dictionary, not null, even though the key is not
        // stored, as the first test checks.
        mCustomFormats = Prefs::GetDictionary("CustomFormats");
        mRecentItems = Prefs::GetString("RecentItems");
        vyoPrefs::SetDefaultPreferences();
    }
    // Returns what SavePreferences returns; error is filled only when the caller passes one.
    bool Quit(const QString& recentItems, QString* error = nullptr)
    {
        Prefs::Set("RecentItems", recentItems);
        return Prefs::SavePreferences(error);
    }
    // A new run of the program.
    void Restart() { PersistenceTestSeams::DropPreferences(); }

    // Declared before mPrefs so it is built first: mPrefs takes mDir.path() in its initializer.
    QTemporaryDir mDir;
    // The user's configuration folder is the test's folder.
    test::ScopedPrefs mPrefs { mDir.path() };
    // Taken by Start before the defaults run, so these show what the file held.
    DictionaryPtr mCustomFormats;
    QString mRecentItems;
};

// Builds one entry in the exact layout the save writes, so tests can compare whole files byte for
// byte; key and value go in unescaped, so callers pass only text without markup characters.
QString Element(const QString& type, const QString& key, const QString& value)
{
    return "<Pref type=\"" + type + "\">\n<Key>" + key + "</Key>\n<Value>" + value + "</Value>\n</Pref>\n";
}

// Start alone must not make the folder; only the save at quit does.
TEST_F(PrefsTest, FirstStartHasTheDefaultsAndWritesOnlyAtQuit)
{
    EXPECT_FALSE(Prefs::HasKey("VideoFormat"));
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("NTSC"));
    EXPECT_EQ(Prefs::GetString("Version"), QString("2.9.1"));
    ASSERT_TRUE(mCustomFormats);
    EXPECT_EQ(mCustomFormats->Count(), 0);
    EXPECT_FALSE(Prefs::HasKey("CustomFormats")); // the default is not stored
    EXPECT_EQ(mRecentItems, QString());
    EXPECT_FALSE(QFileInfo::exists(FolderPath()));

    ASSERT_TRUE(Quit(QString()));
    // Entries appear in the order they were first set (two defaults, then RecentItems), and the
    // file ends right after the closing tag with no newline.
    EXPECT_EQ(ReadFile(FilePath()),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>\n")
            + Element("String", "VideoFormat", "NTSC").toUtf8() + Element("String", "Version", "2.9.1").toUtf8()
            + Element("String", "RecentItems", "").toUtf8() + "</Preferences>");
}

// The stored Version "2.0" is replaced by the program's own, while the stored VideoFormat "PAL"
// survives the defaults.
TEST_F(PrefsTest, StoredValuesSurviveARestartAndDefaultsDoNotOverwriteThem)
{
    WriteFile(FilePath(),
        ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>\n" + Element("String", "VideoFormat", "PAL")
            + Element("String", "Version", "2.0") + "</Preferences>")
            .toUtf8());
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("PAL"));
    EXPECT_EQ(Prefs::GetString("Version"), QString("2.9.1"));
    ASSERT_TRUE(Quit(QString()));
    EXPECT_TRUE(ReadFile(FilePath()).contains("<Key>Version</Key>\n<Value>2.9.1</Value>"));
}

// Markup characters, a NUL inside a text and a nested dictionary must all come back unchanged
// after a save and a fresh start; 29.97 must return as exactly the same double.
TEST_F(PrefsTest, TheProgramsOwnValuesRoundTripExactly)
{
    Start();
    auto ntscLike = std::make_shared<Dictionary>();
    ntscLike->SetValue("Name", "My <Format> & Co");
    ntscLike->SetValue("Width", 1440);
    ntscLike->SetValue("Height", 1080);
    ntscLike->SetValue("FPS", 29.97);
    auto formats = std::make_shared<Dictionary>();
    formats->SetValue("My <Format> & Co", Dictionary::FromDictionary(ntscLike));
    Prefs::Set("CustomFormats", Dictionary::FromDictionary(formats));
    Prefs::Set("VideoFormat", "My <Format> & Co");
    // The NUL character sits inside the value, so the round trip must keep characters that XML
    // cannot carry as they are.
    const QString recent = QString("/home/u/One.vyop") + QChar(0) + "/home/u/Two & Three.vyop";
    ASSERT_TRUE(Quit(recent));

    // Without Restart the values would still be in memory and the test would prove nothing about
    // the file.
    Restart();
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("My <Format> & Co"));
    EXPECT_EQ(mRecentItems, recent);
    ASSERT_EQ(mCustomFormats->Count(), 1);
    const DictionaryPtr back = Dictionary::ToDictionary(mCustomFormats->Value("My <Format> & Co"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Value("Name"), QVariant("My <Format> & Co"));
    EXPECT_EQ(back->Value("Width"), QVariant(1440));
    EXPECT_EQ(back->Value("Height"), QVariant(1080));
    EXPECT_EQ(back->Value("FPS"), QVariant(29.97));
}

// Clearing the list must store an empty text, not remove the key; otherwise the next start would
// still show the old path.
TEST_F(PrefsTest, AClearedRecentListIsStoredAsAnEmptyText)
{
    Start();
    ASSERT_TRUE(Quit("/home/u/Old.vyop"));
    Restart();
    Start();
    EXPECT_EQ(mRecentItems, QString("/home/u/Old.vyop"));
    ASSERT_TRUE(Quit(QString())); // the user cleared the list
    Restart();
    Start();
    EXPECT_EQ(mRecentItems, QString());
}

// A file in the older folder name is read and the folder moved to the current name, leaving only
// the new one.
TEST_F(PrefsTest, TheLegacyFolderIsRenamedAndRead)
{
    const QString legacy = mDir.filePath("The Voyent Zozovo Vor prefs/preferences");
    // The entry has no XML header or Preferences root, and is still read.
    WriteFile(legacy, Element("String", "VideoFormat", "720p").toUtf8());
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("720p"));
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath("The Voyent Zozovo Vor prefs")));
    EXPECT_TRUE(QFileInfo(FilePath()).isFile());
}

// When both folders exist, the current folder's file is read and the older one is ignored.
TEST_F(PrefsTest, WithBothFoldersTheCurrentOneIsUsed)
{
    WriteFile(
        mDir.filePath("The Voyent Zozovo Vor prefs/preferences"), Element("String", "VideoFormat", "PAL").toUtf8());
    WriteFile(FilePath(), Element("String", "VideoFormat", "1080p").toUtf8());
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("1080p"));
}

// Three ways a file can fail to load; each must leave the defaults rather than a part of the file.
TEST_F(PrefsTest, UnreadableOrHugeFilesLeaveTheDefaults)
{
    // A folder where the file should be cannot be read.
    QDir().mkpath(FilePath());
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("NTSC"));
    // Removed so the next case can write a file at that path.
    QDir(FilePath()).removeRecursively();

    Restart();
    QByteArray huge = Element("String", "VideoFormat", "PAL").toUtf8();
    // One element plus kMaxFileBytes spaces is over the limit by the size of the element, so the
    // whole file is refused, not cut at the limit and read.
    huge += QByteArray(Prefs::kMaxFileBytes, ' ');
    WriteFile(FilePath(), huge);
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("NTSC"));

    Restart();
    // Bytes that are not a valid text, with an opening that is never finished, must not stop the
    // start.
    WriteFile(FilePath(), QByteArray("\xFF\xFE garbage <Pref type=\"") + QByteArray(1000, '\0'));
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString("NTSC"));
}

// Bytes that are not UTF-8 are read with the Mac Roman character set, as the expected text shows.
TEST_F(PrefsTest, AnOlderMacRomanFileIsRead)
{
    WriteFile(FilePath(), "<Pref type=\"String\">\n<Key>VideoFormat</Key>\n<Value>Z\x9Frich</Value>\n</Pref>");
    Start();
    EXPECT_EQ(Prefs::GetString("VideoFormat"), QString::fromUtf8("Zürich"));
}

// XDG_CONFIG_HOME names a regular file, so no folder can be made below it whatever the
// permissions.
TEST_F(PrefsTest, ASaveThatCannotBeWrittenIsReported)
{
    // A path below a regular file cannot be made, not even by root.
    WriteFile(mDir.filePath("blocker"), "x");
    const test::ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(mDir.filePath("blocker")));
    Start();
    QString error;
    EXPECT_FALSE(Prefs::SavePreferences(&error));
    // The message quotes the folder it tried to make and gives the cause in brackets.
    EXPECT_EQ(error.toStdString(),
        ("The folder \"" + mDir.filePath("blocker/Voyent Zozovo Vor prefs")
            + "\" could not be made (Part of the path is not a folder)")
            .toStdString());
}

// A plain file in the folder's place is reported as such and left untouched; a configuration base
// below a file gives the same text as the test before.
TEST_F(PrefsTest, ASaveThatCannotMakeItsFolderSaysWhy)
{
    // A plain file in the folder's place; a base folder below a plain file.
    WriteFile(FolderPath(), "x");
    Start();
    QString error;
    EXPECT_FALSE(Prefs::SavePreferences(&error));
    EXPECT_EQ(error.toStdString(), ("\"" + FolderPath() + "\" is not a folder").toStdString());
    EXPECT_EQ(ReadFile(FolderPath()), "x");

    WriteFile(mDir.filePath("blocker"), "x");
    const test::ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(mDir.filePath("blocker/config")));
    // The same error variable is reused and must be overwritten by the second failure.
    EXPECT_FALSE(Prefs::SavePreferences(&error));
    EXPECT_EQ(error.toStdString(),
        ("The folder \"" + mDir.filePath("blocker/config/Voyent Zozovo Vor prefs")
            + "\" could not be made (Part of the path is not a folder)")
            .toStdString());
}

// What a link in the preferences file's place leads to, made by the test in
// a folder of its own.
struct LinkTarget
{
    // Used to label failures, since the same checks run once for each target.
    const char* name;
    // Makes the item at the path; false when it cannot.
    std::function<bool(const QString& path)> make;
    // A plain file is written in its own folder; nothing else is written
    // through, and the message says why after the link's quoted path.
    const char* cause;
};

// On this platform QFile::link makes a symbolic link; it fails if something is already at the
// link's path.
bool MakeLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}

// Both texts start with a closing quote because the message puts them right after the quoted file
// path.
const char* const kNotAPlainFile = "\" leads to a folder, a device or a pipe, not to a plain file";
const char* const kInACircle = "\" is a link that leads round in a circle, not to a plain file";

// An empty cause marks a target the save is expected to write through.
const LinkTarget kPlainFile { "a plain file", [](const QString& path) { return test::WriteFile(path, "old"); }, "" };
const LinkTarget kPipe { "a pipe", [](const QString& path) { return mkfifo(QFile::encodeName(path), 0600) == 0; },
    kNotAPlainFile };
// The kind of /dev/null, made in the test's own folder: needs the right to make devices.
const LinkTarget kDevice { "a device",
    [](const QString& path) { return mknod(QFile::encodeName(path), S_IFCHR | 0600, makedev(1, 3)) == 0; },
    kNotAPlainFile };
// mkpath makes the folder and any missing parents; true if it already exists.
const LinkTarget kFolder { "a folder", [](const QString& path) { return QDir().mkpath(path); }, kNotAPlainFile };
// Making nothing leaves the link dangling, pointing at a path that does not exist.
const LinkTarget kNothing { "nothing", [](const QString&) { return true; },
    "\" is a link to an item that no longer exists" };
// Two links in a row: the preferences link leads to a link that leads to the real file.
const LinkTarget kLinkToPlainFile { "a link to a plain file",
    [](const QString& path) { return test::WriteFile(path + " (real)", "old") && MakeLink(path + " (real)", path); },
    "" };
// The link names its own path, so following it never ends.
const LinkTarget kLinkToItself { "a link to itself", [](const QString& path) { return MakeLink(path, path); },
    kInACircle };

// Every entry of a folder by name, pipes and devices included.
QStringList AllEntries(const QString& folder)
{
    // Hidden and system entries are listed too, so a stray temporary file left by a save, even one
    // whose name starts with a dot, shows up in the comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The item's kind without following a link, 0 when there is none.
mode_t Kind(const QString& path)
{
    struct stat info = {};
    // lstat reports the link itself rather than what it leads to; masking with S_IFMT keeps only
    // the kind, so the result compares with S_IFLNK or S_IFREG.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

class PrefsLinkTest : public PrefsTest
{
protected:
    // Saves with the preferences file a link to the target, made in a folder
    // of its own; the preferences folder itself is a link to a folder
    // elsewhere when asked. Checks what the save did on either side.
    void SaveThroughLink(const LinkTarget& target, bool linkedFolder)
    {
        // Labels every failure with the target and whether the folder was linked, as the helper
        // runs many times in one test.
        const std::string where = std::string(target.name) + (linkedFolder ? " (linked folder)" : "");
        const QString elsewhere = mDir.filePath("elsewhere");
        const QString targetPath = elsewhere + "/preferences";
        ASSERT_TRUE(QDir().mkpath(elsewhere)) << where;
        ASSERT_TRUE(target.make(targetPath)) << where;
        // Recorded now so a failed save can be shown to have left the target's kind as it was.
        const mode_t kind = Kind(targetPath);
        // The folder's names before the save; afterwards they must be the same, so no temporary
        // file may stay behind.
        const QStringList before = AllEntries(elsewhere);
        if (linkedFolder) {
            ASSERT_TRUE(QDir().mkpath(mDir.filePath("dotfiles/prefs")));
            ASSERT_TRUE(MakeLink(mDir.filePath("dotfiles/prefs"), FolderPath())) << where;
        } else {
            ASSERT_TRUE(QDir().mkpath(FolderPath()));
        }
        ASSERT_TRUE(MakeLink(targetPath, FilePath())) << where;

        // Clears anything an earlier call left in memory, so Start reads only what this call set
        // up.
        Restart();
        Start();
        QString error;
        const bool saved = Quit("/home/u/Kept.vyop", &error);

        // Empty cause text means the save should succeed.
        const bool shouldSave = *target.cause == '\0';
        EXPECT_EQ(saved, shouldSave) << where;
        // The link must still be a link afterwards, not replaced by a plain file.
        EXPECT_EQ(Kind(FilePath()), mode_t(S_IFLNK)) << where;
        if (linkedFolder) {
            EXPECT_EQ(Kind(FolderPath()), mode_t(S_IFLNK)) << where;
            // The linked folder must hold only the link; a temporary file from the save would be a
            // second entry.
            EXPECT_EQ(AllEntries(mDir.filePath("dotfiles/prefs")), QStringList { "preferences" }) << where;
        }
        EXPECT_EQ(AllEntries(elsewhere), before) << where;
        if (shouldSave) {
            // Replaced in its own folder: the final file holds the preferences.
            const QString real = QFileInfo(targetPath).canonicalFilePath();
            EXPECT_EQ(Kind(real), mode_t(S_IFREG)) << where;
            EXPECT_TRUE(ReadFile(real).contains("<Value>/home/u/Kept.vyop</Value>")) << where;
            Restart();
            Start();
            EXPECT_EQ(mRecentItems, QString("/home/u/Kept.vyop")) << where;
        } else {
            // A refused save must not turn the pipe, folder or device into a file.
            EXPECT_EQ(Kind(targetPath), kind) << where;
            EXPECT_EQ(error.toStdString(), ("\"" + FilePath() + target.cause).toStdString()) << where;
        }
        // Drops the store, then empties and remakes the whole temporary folder, so the next call
        // starts from nothing.
        Restart();
        QDir(mDir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(mDir.path()));
    }
};

TEST_F(PrefsLinkTest, ASaveFollowsALinkOnlyToAPlainFileAndReplacesItInItsOwnFolder)
{
    // Six targets, each with and without a linked folder: twelve saves.
    for (const bool linkedFolder : { false, true })
        for (const LinkTarget& target : { kPlainFile, kLinkToPlainFile, kPipe, kFolder, kNothing, kLinkToItself })
            SaveThroughLink(target, linkedFolder);

    // A plain file in a linked preferences folder is replaced there.
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("dotfiles/prefs")));
    ASSERT_TRUE(MakeLink(mDir.filePath("dotfiles/prefs"), FolderPath()));
    Start();
    ASSERT_TRUE(Quit("/home/u/One.vyop"));
    // A second save over the first checks that replacing the file in a linked folder also works
    // when the file already exists.
    ASSERT_TRUE(Quit("/home/u/Two.vyop"));
    EXPECT_EQ(Kind(FolderPath()), mode_t(S_IFLNK));
    EXPECT_EQ(Kind(mDir.filePath("dotfiles/prefs/preferences")), mode_t(S_IFREG));
    EXPECT_EQ(AllEntries(mDir.filePath("dotfiles/prefs")), QStringList { "preferences" });
    Restart();
    Start();
    EXPECT_EQ(mRecentItems, QString("/home/u/Two.vyop"));
}

// The preferences file a link to its own name: the save names the circle
// and leaves the link as it was.
TEST_F(PrefsLinkTest, ALinkThatLeadsBackToItselfIsNamedAsSuch)
{
    ASSERT_TRUE(QDir().mkpath(FolderPath()));
    // A relative link to its own name in the same folder, made with symlink directly.
    ASSERT_EQ(::symlink("preferences", QFile::encodeName(FilePath()).constData()), 0);
    Start();
    QString error;
    EXPECT_FALSE(Quit("/home/u/Kept.vyop", &error));
    EXPECT_EQ(error.toStdString(), ("\"" + FilePath() + kInACircle).toStdString());
    // symLinkTarget resolves the relative target against the folder, giving back the link's own
    // path.
    EXPECT_EQ(QFileInfo(FilePath()).symLinkTarget(), FilePath());
    EXPECT_EQ(AllEntries(FolderPath()), QStringList { "preferences" });
}

TEST_F(PrefsLinkTest, ASaveNeverReplacesADeviceALinkLeadsTo)
{
    // Making a device needs a privilege the test may lack, so a probe decides whether to skip.
    if (!kDevice.make(mDir.filePath("probe")))
        GTEST_SKIP() << "devices cannot be made here (" << std::strerror(errno)
                     << "); the pipe of the test before shows the same fault";
    ::unlink(QFile::encodeName(mDir.filePath("probe")).constData());
    for (const bool linkedFolder : { false, true })
        SaveThroughLink(kDevice, linkedFolder);
}

// The file starts with 10000 bytes of junk before the only element; the save must rewrite the
// whole file rather than keep any of the junk.
TEST_F(PrefsTest, ASaveReplacesTheWholeFile)
{
    WriteFile(FilePath(), QByteArray(10000, 'x') + Element("String", "Old", "1").toUtf8());
    Start();
    ASSERT_TRUE(Quit(QString()));
    const QByteArray text = ReadFile(FilePath());
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_TRUE(text.endsWith("</Preferences>"));
    EXPECT_TRUE(text.contains("<Key>Old</Key>")); // kept from the file read at start
}

// The recorder collects the store's assertion messages instead of letting them stop the test.
TEST_F(PrefsTest, SetStoresByTypeInBothStores)
{
    test::AssertRecorder recorder;

    // A null value and a null dictionary are both left unstored.
    Prefs::Set("Nothing", QVariant());
    Prefs::Set("NoDict", Dictionary::FromDictionary(nullptr));
    EXPECT_FALSE(Prefs::HasKey("Nothing"));

    Prefs::Set("Empty", QString());
    EXPECT_TRUE(Prefs::HasKey("Empty")); // an empty text is a value

    Prefs::Set("Single", QVariant(1.5f));
    // A float is not a type the store takes: it gives two messages, only the first of which is
    // checked here, and stores nothing.
    ASSERT_EQ(recorder.Messages().size(), 2);
    EXPECT_TRUE(recorder.Messages()[0].endsWith("\rPrefs-Set Unknown Type"));
    EXPECT_FALSE(Prefs::HasKey("Single"));

    recorder.Clear();
    // Of the two messages for this object, the second is the one checked.
    Prefs::Set("Picture", QVariant::fromValue(Picture::Create(2, 2)));
    ASSERT_EQ(recorder.Messages().size(), 2);
    EXPECT_TRUE(recorder.Messages()[1].endsWith("\rPrefs doesn't recognize this type of object"));

    // The entry carries its own key "other", yet it is stored under the key passed to Set.
    PreferencePtr entry = std::make_shared<StringPreference>("other", QVariant("from an entry"));
    Prefs::Set("FromEntry", QVariant::fromValue(entry));
    EXPECT_EQ(Prefs::GetString("FromEntry"), QString("from an entry"));

    Prefs::Set("Format", "PAL");
    // With the third argument true, the key is matched without regard to letter case, as the
    // lookup of "format" shows.
    EXPECT_EQ(Prefs::GetString("Format", "", true), Prefs::GetString("Format"));
    EXPECT_EQ(Prefs::GetString("format", "", true), QString("PAL"));
    EXPECT_EQ(Prefs::GetString("Missing", "fallback"), QString("fallback"));
}

// LoadPreferences adds the file's entries without clearing what is already stored.
TEST_F(PrefsTest, LoadingAddsToWhatIsStored)
{
    Prefs::Set("Running", 5);
    WriteFile(FilePath(), Element("Integer", "FromFile", "7").toUtf8());
    Prefs::LoadPreferences();
    EXPECT_TRUE(Prefs::HasKey("Running"));
    EXPECT_EQ(Prefs::GetString("FromFile"), QString("7"));
    EXPECT_EQ(Prefs::GetString("FromFile", "", true), QString("7"));
    // Read as the number it was filed as.
    ASSERT_TRUE(Prefs::SavePreferences());
    // The entry is written back with the type it was read with, not as a text.
    EXPECT_TRUE(ReadFile(FilePath()).contains(Element("Integer", "FromFile", "7").toUtf8()));
}

TEST_F(PrefsTest, AnEmptyKeyBreaksTheStoresContract)
{
    // An empty key breaks the store's contract and throws instead of being stored.
    EXPECT_THROW(Prefs::Set("", "x"), PreferenceContractError);
}

} // namespace
