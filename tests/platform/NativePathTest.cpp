#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace vy;

// Every byte string comes back whole, and UTF-8 reads exactly as Qt reads it.
TEST(NativePath, BytesComeBackWholeAndUtf8ReadsAsQtReadsIt)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        { "plain", "/home/me/Trips/Alps.vyop", true },
        { "accents in UTF-8", "/home/me/Gen\xC3\xA8ve/Caf\xC3\xA9.vyop", true },
        { "beyond the first plane", "/tmp/\xF0\x9F\x97\xBA map", true },
        { "Latin-1", "/home/me/Gen\xE8ve/Caf\xE9.vyop", false },
        { "cut-off sequence", "/tmp/\xE2\x82", false },
        { "overlong slash", "/tmp/\xC0\xAF", false },
        { "encoded surrogate", "/tmp/\xED\xA0\x80", false },
        { "past U+10FFFF", "/tmp/\xF4\x90\x80\x80", false },
        { "lone continuation bytes", "\x80\xBF/\xFF\xFE", false },
        { "valid after invalid", "\xE9\xC3\xA9\xF0\x9F\x97\xBA\xE9", false },
    };
    for (const auto& c : cases) {
        const QString path = NativePath::Decode(c.bytes);
        EXPECT_EQ(NativePath::Encode(path), c.bytes) << c.name;
        EXPECT_EQ(QString::fromUtf8(c.bytes).toUtf8() == c.bytes, c.utf8) << c.name;
        EXPECT_EQ(NativePath::ReachableByQt(path), c.utf8) << c.name;
        if (c.utf8) {
            EXPECT_EQ(path, QFile::decodeName(c.bytes)) << c.name;
            EXPECT_EQ(NativePath::Display(path), path) << c.name;
        } else {
            EXPECT_NE(QFile::encodeName(QFile::decodeName(c.bytes)), c.bytes) << c.name << ": Qt keeps it after all";
            EXPECT_EQ(NativePath::Display(path), QString::fromUtf8(c.bytes)) << c.name;
        }
    }
    EXPECT_EQ(NativePath::Decode("Caf\xE9"), QStringLiteral("Caf") + QChar(char16_t(0xDCE9)));
    EXPECT_EQ(NativePath::Display(NativePath::Decode("Caf\xE9")), QString::fromUtf8("Caf\uFFFD"));
    // Text that never came from the disk is written as Qt writes it.
    for (const QString& text : { QString::fromUtf8("Caf\u00E9 \U0001F5FA"), QString(QChar(char16_t(0xD800))) })
        EXPECT_EQ(NativePath::Encode(text), QFile::encodeName(text));
}

// A folder with a Latin-1 name is out of Qt's reach; by its kept bytes it is found.
TEST(NativePath, ItemsNamedInLatin1AreFoundByTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray base = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir(base + "/Caf\xE9", 0755), 0);
    ASSERT_EQ(::symlink("Caf\xE9", base + "/link"), 0);
    const QString folder = NativePath::Decode(base + "/Caf\xE9");

    EXPECT_FALSE(QFileInfo(folder).isDir());
    EXPECT_TRUE(NativePath::Exists(folder));
    EXPECT_TRUE(NativePath::IsFolder(folder));
    EXPECT_EQ(NativePath::Canonical(dir.filePath("link")), NativePath::Canonical(folder));
    EXPECT_EQ(NativePath::Encode(NativePath::Canonical(folder + "/../Caf" + QChar(char16_t(0xDCE9)))),
        QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) + "/Caf\xE9");

    const QString missing = NativePath::Decode(base + "/Gen\xE8ve");
    EXPECT_FALSE(NativePath::Exists(missing));
    EXPECT_FALSE(NativePath::IsFolder(missing));
    EXPECT_TRUE(NativePath::Canonical(missing).isEmpty());
    EXPECT_FALSE(NativePath::Exists(QString()));

    // Qt's own removal passes over such names.
    ::unlink(base + "/link");
    ::rmdir(base + "/Caf\xE9");
}

// A path given on the command line is relative to a current folder that may
// itself be named in Latin-1: both keep their bytes, where Qt's absolute path
// passes through its native form and loses them.
TEST(NativePath, ARelativePathIsMadeAbsoluteByItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray base = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    const QByteArray folder = base + "/Caf\xE9";
    ASSERT_EQ(::mkdir(folder, 0755), 0);
    const QByteArray before = QFile::encodeName(QDir::currentPath());
    ASSERT_EQ(::chdir(folder), 0);

    const QString relative = NativePath::Decode("Gen\xE8ve.vyop");
    EXPECT_EQ(NativePath::Encode(NativePath::Absolute(relative)), folder + "/Gen\xE8ve.vyop");
    EXPECT_NE(NativePath::Encode(QFileInfo(relative).absoluteFilePath()), folder + "/Gen\xE8ve.vyop");
    EXPECT_EQ(NativePath::Encode(NativePath::Absolute(NativePath::Decode("./x/../Gen\xE8ve.vyop/"))),
        folder + "/Gen\xE8ve.vyop");
    EXPECT_EQ(NativePath::Encode(NativePath::Absolute(NativePath::Decode("/tmp//a/./\xE9/.."))), "/tmp/a");
    EXPECT_TRUE(NativePath::Absolute(QString()).isEmpty());

    ASSERT_EQ(::chdir(before), 0);
    ::rmdir(folder);
}
