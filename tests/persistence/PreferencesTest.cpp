/*
 * Pins down how Preferences turns values into XML and back. It fixes the exact text written for
 * each value type and checks that reading that text into a store restores the same keys, types and
 * values. It covers escaping: once per dictionary level, and not at all for the types that take
 * their text as it stands. It also checks that bad entries are skipped while later good ones still
 * load, that contract checks throw PreferenceContractError, that keys ignore letter case, and that
 * hostile inputs are read in one pass. Expected texts are built with Element, and Entries counts
 * the entries in the written text.
 */
#include "persistence/Preferences.h"
#include "persistence/DictionaryPreference.h"
#include "persistence/FolderItemPreference.h"
#include "persistence/IntegerPreference.h"
#include "persistence/PreferenceContractError.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFileInfo>

using namespace vy;

namespace {

// Builds one entry exactly as the store writes it: no indentation, each child on its own line and
// a trailing newline. Key and value are inserted as given, so callers pass text that is already
// escaped.
QString Element(const QString& type, const QString& key, const QString& value)
{
    return "<Pref type=\"" + type + "\">\n<Key>" + key + "</Key>\n<Value>" + value + "</Value>\n</Pref>\n";
}

// How many entries a store holds: one element each in its text, where user
// text cannot start another.
int Entries(const Preferences& store)
{
    return int(store.XML(false).count(QStringLiteral("<Pref type=\"")));
}

// Starts only the full document, XML(true); the bare entries of XML(false) have no declaration or
// root element.
const QString kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST(Preferences, WritesTheExactFileTextOfEachType)
{
    Preferences store;
    store.SetValue("VideoFormat", "NTSC");
    store.SetValue("Count", 42);
    store.SetValue("FPS", 29.97);
    store.SetValue("Wrap", true);
    store.SetValue("Trail", QColor(0xBB, 0x11, 0x11));
    // A UTC time is written with milliseconds and a trailing Z.
    store.SetValue("When", QDateTime(QDate(2024, 5, 17), QTime(13, 45, 30, 250), Qt::UTC));
    // Keys are escaped just like values.
    store.SetValue("a<b", "x&y>");
    store.SetValue("Last", QFileInfo("/tmp/Trip.vyop"));
    // The longer FolderItem value text is broken by a newline, which the expected string must
    // reproduce.
    store.SetValue("Long", QFileInfo("/home/someone/Movies/Projects/2024/A very long folder name/My Trip.vyop"));

    // Booleans are written "True", colours as upper-case hex, and a double as its short text, here
    // 29.97.
    const QString expected = kDeclaration + "<Preferences>\n" + Element("String", "VideoFormat", "NTSC")
        + Element("Integer", "Count", "42") + Element("Double", "FPS", "29.97") + Element("Boolean", "Wrap", "True")
        + Element("Color", "Trail", "#BB1111") + Element("Date", "When", "2024-05-17T13:45:30.250Z")
        + Element("String", "a&lt;b", "x&amp;y&gt;") + Element("FolderItem", "Last", "L3RtcC9UcmlwLnZ5b3A=")
        + Element("FolderItem", "Long",
            "L2hvbWUvc29tZW9uZS9Nb3ZpZXMvUHJvamVjdHMvMjAyNC9BIHZlcnkgbG9uZyBmb2xkZXIgbmFt\nZS9NeSBUcmlwLnZ5b3A=")
        + "</Preferences>";
    EXPECT_EQ(store.XML(true), expected);

    // Read back into an empty store: the same keys, types and values.
    Preferences back;
    back.SetXML(expected);
    EXPECT_EQ(Entries(back), Entries(store));
    // Writing the read-back store reproduces the text exactly, so entry order and types survive
    // the round trip.
    EXPECT_EQ(back.XML(true), expected);
    // The lookup is case-insensitive: "videoformat" finds the "VideoFormat" entry.
    EXPECT_EQ(back.Value("videoformat"), QVariant("NTSC"));
    EXPECT_EQ(back.Value("Count"), QVariant(42));
    EXPECT_EQ(back.Value("FPS"), QVariant(29.97));
    EXPECT_EQ(back.Value("Wrap"), QVariant(true));
    EXPECT_EQ(back.Value("Trail"), QVariant(QColor(0xBB, 0x11, 0x11)));
    EXPECT_EQ(back.Value("When").toDateTime(), store.Value("When").toDateTime());
    EXPECT_EQ(back.Value("a<b"), QVariant("x&y>"));
    EXPECT_EQ(back.Value("Last").value<QFileInfo>().absoluteFilePath(), QString("/tmp/Trip.vyop"));
}

TEST(Preferences, AnEmptyStoreIsTheDocumentAlone)
{
    Preferences store;
    EXPECT_EQ(store.XML(true), kDeclaration + "<Preferences>\n</Preferences>");
    // With no entries, the bare form is empty.
    EXPECT_EQ(store.XML(false), QString());
}

TEST(Preferences, ValuesAreEscapedOnceExceptForThreeTypes)
{
    Preferences store;
    store.SetValue("s", "&lt;");
    // The stored text "&lt;" is escaped once to "&amp;lt;", and reading decodes exactly once back
    // to "&lt;".
    EXPECT_EQ(store.XML(false), Element("String", "s", "&amp;lt;"));
    Preferences back;
    back.SetXML(store.XML(false));
    EXPECT_EQ(back.Value("s"), QVariant("&lt;"));

    // Integer, Boolean and Color value texts are taken as they stand.
    IntegerPreference integer;
    EXPECT_EQ(integer.VirtualXMLEncode("&<"), QString("&<"));
    EXPECT_EQ(integer.VirtualXMLDecode("&amp;"), QString("&amp;"));
    // The shared decoder undoes one level only.
    EXPECT_EQ(Preference::XMLDecode("&amp;lt;"), QString("&lt;"));
}

TEST(Preferences, ReadingSkipsBadEntriesAndGoesOn)
{
    const QString text = Element("String", "First", "1") // good
        + Element("Strnig", "Misspelt", "x") // unknown type
        + "<Pref type=\"String\">\n<Value>no key</Value>\n</Pref>\n" // no Key element
        + Element("String", "", "empty key") // empty key
        + Element("String", "Raw<Key", "x") // "<" in the key: no Key element
        + "<Pref type='String'>\n<Key>Apos</Key>\n<Value>x</Value>\n</Pref>\n" // apostrophes
        + "<Pref type=\"String\" >\n<Key>Space</Key>\n<Value>x</Value>\n</Pref>\n" // space before ">"
        + "<Pref type=\"Integer\">\n<Key>NoValue</Key>\n</Pref>\n" // key without value
        + Element("Integer", "Second", "2") // good
        + Element("String", "first", "again"); // same key, later wins
    Preferences store;
    store.SetValue("Kept", true);
    store.SetXML(text);

    // "first" later replaced "First", since keys ignore case; the entry keeps the later value.
    EXPECT_EQ(store.Value("First"), QVariant("again"));
    EXPECT_EQ(store.Value("Second"), QVariant(2));
    EXPECT_EQ(store.Value("Kept"), QVariant(true)); // a read never removes keys
    // A key without a Value element is still stored, with no value.
    EXPECT_TRUE(store.HasKey("NoValue"));
    EXPECT_FALSE(store.Value("NoValue").isValid());
    for (const char* skipped : { "Misspelt", "Apos", "Space", "Raw<Key" })
        EXPECT_FALSE(store.HasKey(skipped)) << skipped;
    // The entries are Kept, First, NoValue and Second; all the others were skipped.
    EXPECT_EQ(Entries(store), 4);
}

TEST(Preferences, BarePrefElementsReadLikeTheWholeFile)
{
    Preferences a, b;
    a.SetValue("k", "v");
    // XML(false) has no declaration or root element, yet it reads the same way.
    b.SetXML(a.XML(false));
    EXPECT_EQ(b.Value("k"), QVariant("v"));
}

TEST(Preferences, NestedDictionariesAreEscapedOnceMorePerLevel)
{
    auto inner = std::make_shared<Dictionary>();
    inner->SetValue("a", "x");
    Preferences store;
    store.SetValue("D", inner);
    // An inner dictionary's entries become the value text, escaped once, with quotes left as they
    // are.
    EXPECT_EQ(store.XML(false),
        QString("<Pref type=\"Dictionary\">\n"
                "<Key>D</Key>\n"
                "<Value>&lt;Pref type=\"String\"&gt;\n"
                "&lt;Key&gt;a&lt;/Key&gt;\n"
                "&lt;Value&gt;x&lt;/Value&gt;\n"
                "&lt;/Pref&gt;\n"
                "</Value>\n"
                "</Pref>\n"));

    // Two levels down every "<" is written "&amp;lt;".
    auto outer = std::make_shared<Dictionary>();
    outer->SetValue("inner", Dictionary::FromDictionary(inner));
    // The integer key 30 is read back under the text "30".
    outer->SetValue(30, 1.5); // integer keys come back as text
    Preferences twice;
    twice.SetValue("Outer", outer);
    const QString text = twice.XML(true);
    // At the second level, the "&" of "&lt;" is escaped again.
    EXPECT_TRUE(text.contains("&amp;lt;Key&amp;gt;a&amp;lt;/Key&amp;gt;")) << text.toStdString();

    Preferences back;
    back.SetXML(text);
    const DictionaryPtr outerBack = Dictionary::ToDictionary(back.Value("Outer"));
    ASSERT_TRUE(outerBack);
    EXPECT_EQ(outerBack->Value("30"), QVariant(1.5));
    const DictionaryPtr innerBack = Dictionary::ToDictionary(outerBack->Value("inner"));
    ASSERT_TRUE(innerBack);
    EXPECT_EQ(innerBack->Value("a"), QVariant("x"));
    // Reading and writing nested dictionaries loses nothing: the text comes back identical.
    EXPECT_EQ(back.XML(true), text);
}

TEST(Preferences, ADictionaryIsHeldByReference)
{
    auto dict = std::make_shared<Dictionary>();
    Preferences store;
    store.SetValue("D", dict);
    EXPECT_EQ(store.XML(false), Element("Dictionary", "D", "")); // empty: an empty value text
    // The store holds the shared dictionary itself, so a change made after SetValue shows in the
    // next write.
    dict->SetValue("later", 7);
    EXPECT_TRUE(store.XML(false).contains("&lt;Key&gt;later&lt;/Key&gt;"));

    Preferences back;
    back.SetXML(Element("Dictionary", "D", ""));
    EXPECT_TRUE(back.HasKey("D"));
    // An empty value text reads as no value, although the key is kept.
    EXPECT_FALSE(back.Value("D").isValid()); // an empty text reads as no value
}

TEST(Preferences, ADictionaryThatHoldsItselfDoesNotRecurseForever)
{
    auto dict = std::make_shared<Dictionary>();
    dict->SetValue("self", Dictionary::FromDictionary(dict));
    Preferences store;
    store.SetValue("D", dict);
    // The test only requires that writing and reading finish and that the key comes back.
    const QString text = store.XML(true);
    Preferences back;
    back.SetXML(text);
    EXPECT_TRUE(back.HasKey("D"));
    dict->Clear(); // break the cycle
}

TEST(Preferences, ContractChecksRaisePreferenceContractError)
{
    Preferences store;
    store.SetValue("k", 1);
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        { [&] { store.SetValue("", "x"); }, "A precondition was violated; Key must be nonnull." },
        { [&] { store.SetValue("", 5); }, "A precondition was violated; Key must be nonnull." },
        { [&] { store.Value(""); }, "A precondition was violated; Key must be nonnull." },
        { [&] { store.HasKey(""); }, "A precondition was violated; Key must be nonnull." },
        { [&] { store.SetValue("d", QDateTime()); }, "A precondition was violated; Date value must be non-nil." },
        { [&] { store.SetValue("nan", qQNaN()); },
            "A postcondition was violated; Value should return what it was passed." },
    };
    for (const auto& c : cases) {
        try {
            // A call that does not throw is reported. Any other exception type escapes the catch
            // and fails the test.
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const PreferenceContractError& e) {
            EXPECT_EQ(e.Message(), QString(c.message));
        }
    }
    EXPECT_TRUE(store.HasKey("nan")); // a failed postcondition leaves the entry stored
    // An invalid date fails its precondition before anything is stored, and the earlier "k" is
    // untouched.
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_EQ(store.Value("k"), QVariant(1));
}

TEST(Preferences, KeySetsIgnoreLetterCaseAndReplaceAnyType)
{
    Preferences store;
    store.SetValue("Key", "text");
    store.SetValue("KEY", 3);
    EXPECT_EQ(Entries(store), 1);
    // The later set replaces both the type and the key's spelling, so "KEY" is written.
    EXPECT_EQ(store.XML(false), Element("Integer", "KEY", "3"));
}

TEST(Preference, FolderItemEntries)
{
    FolderItemPreference none("k", QFileInfo());
    // An empty QFileInfo gives an entry with no value.
    EXPECT_FALSE(none.Value().isValid());

    FolderItemPreference item("k", QFileInfo("/tmp/some folder/Trip.vyop"));
    Preferences back;
    // A single entry's own XML is readable by a store, and a path with a space survives.
    back.SetXML(item.XML());
    EXPECT_EQ(back.Value("k").value<QFileInfo>().absoluteFilePath(), QString("/tmp/some folder/Trip.vyop"));
}

TEST(Preferences, HostileTextsAreReadInOnePass)
{
    // Each of these would make a search per candidate element run to the end
    // of the text; large enough that such a reader would not finish.
    const QString texts[] = {
        QString("<Pref type=\"").repeated(300'000),
        QString("<Pref type=\"String\">").repeated(150'000) + "</Pref>",
        QString("<Pref type=\"Strnig\">").repeated(150'000) + "\">" + "</Pref>",
        QString("<Pref type=\"String\"><Key>").repeated(120'000) + "</Pref>",
        QString("<Pref type=\"String\"><Key></Key>").repeated(100'000) + "</Pref>",
    };
    // Every hostile text must yield no entries at all.
    for (const QString& text : texts) {
        Preferences store;
        store.SetXML(text);
        EXPECT_EQ(Entries(store), 0);
    }
    Preferences many;
    QString text;
    // Twenty thousand well-formed entries must all load, the last one included.
    for (int i = 0; i < 20'000; ++i)
        text += Element("Integer", "k" + QString::number(i), QString::number(i));
    many.SetXML(text);
    EXPECT_EQ(Entries(many), 20'000);
    EXPECT_EQ(many.Value("k19999"), QVariant(19999));
}

} // namespace
