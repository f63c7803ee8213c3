/*
 * Exercises the FolderItemExtensions path helpers: splitting a name at its last dot, forcing an
 * extension onto a path, matching a path against a semicolon list of extensions, telling whether
 * two paths name one file, and writing pictures as BMP files. It also covers
 * DictionaryExtensions::AddIntKeys. Most tests drive a helper through a table of cases and echo
 * the case's path with any failure. Files are made in a QTemporaryDir, so each test starts from an
 * empty folder.
 */
#include "persistence/FolderItemExtensions.h"
#include "persistence/DictionaryExtensions.h"
#include "platform/Picture.h"

#include "tests/support/AssertRecorder.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace vy;
using namespace vy::FolderItemExtensions;

namespace {

TEST(FolderItemExtensions, NamesSplitAtTheLastDot)
{
    struct Case
    {
        const char* path;
        int lastDot;
        const char* base;
        const char* extension;
    };
    // FindLastDotPosition counts from 1 and gives 0 when there is no dot. In "archive.tar.gz" the
    // last dot is the twelfth character, so the result is 12. The extension keeps its dot, a
    // leading dot leaves an empty base, and a trailing slash is dropped before the name is taken.
    const Case cases[] = {
        { "/tmp/archive.tar.gz", 12, "archive.tar", ".gz" },
        { "/tmp/README", 0, "README", "" },
        { "/tmp/.profile", 1, "", ".profile" },
        { "/tmp/trip.", 5, "trip", "." },
        { "/tmp/My Trip.vyop/", 8, "My Trip", ".vyop" }, // a folder given with its slash
        { "relative/x.JPG", 2, "x", ".JPG" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindLastDotPosition(GetName(c.path)), c.lastDot) << c.path;
        EXPECT_EQ(GetBaseName(c.path), QString(c.base)) << c.path;
        EXPECT_EQ(GetExtension(c.path), QString(c.extension)) << c.path;
    }
    // An empty name has no dot, so the result is 0, as for "README".
    EXPECT_EQ(FindLastDotPosition(""), 0);
    EXPECT_EQ(StartExtensionWithPeriod("vyop"), QString(".vyop"));
    EXPECT_EQ(StartExtensionWithPeriod(".vyop"), QString(".vyop"));
    // With nothing to prefix, the result is a lone dot.
    EXPECT_EQ(StartExtensionWithPeriod(""), QString("."));
    // Only the name comes back; the folder part of the path is dropped.
    EXPECT_EQ(NameWithNewExtension("/a/movie.vyop", "mov"), QString("movie.mov"));
}

TEST(FolderItemExtensions, GetFolderItemWithExtensionForcesTheExtension)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // An existing extension that already matches in any case is kept as written. Any other last
    // extension is replaced, so "Route 2.1" loses ".1". The leading dot of the extension argument
    // is optional, and an empty path stays empty.
    const Case cases[] = {
        { "/home/u/Trip.VYOP", ".vyop", "/home/u/Trip.VYOP" }, // itself, name unchanged
        { "/home/u/Trip", ".vyop", "/home/u/Trip.vyop" },
        { "/home/u/Trip.old", "vyop", "/home/u/Trip.vyop" },
        { "/home/u/Route 2.1", ".vyop", "/home/u/Route 2.vyop" },
        { "", ".vyop", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFolderItemWithExtension(c.path, c.extension), QString(c.expected)) << c.path;
}

TEST(FolderItemExtensions, IsAFileTypeMatchesAnyListedExtension)
{
    struct Case
    {
        const char* path;
        const char* extensions;
        bool expected;
    };
    // Only the last extension counts, so "Trip.vyop.bak" fails. A dotless name such as "vyop" has
    // no extension to match. List entries may omit their dot.
    const Case cases[] = {
        { "/a/Trip.vyop", ".vyop", true },
        { "/a/Trip.VYOP", "vyop", true },
        { "/a/Trip.vyop.bak", ".vyop", false },
        { "/a/photo.JPEG", "jpg;jpeg;.png", true },
        { "/a/photo.png", "jpg;jpeg;.png", true },
        { "/a/photo.gif", "jpg;jpeg;.png", false },
        { "/a/vyop", ".vyop", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAFileType(c.path, QString(c.extensions)), c.expected) << c.path << " " << c.extensions;
}

TEST(FolderItemExtensions, EqualsComparesThePathsOfOneFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Trip.vyop");
    // Made as a folder, so the symlink below points at an existing item.
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.vyop")));

    // An empty path never names the same file, even though both strings exist.
    EXPECT_FALSE(Equals(file, QString()));
    EXPECT_TRUE(Equals(file, file));
    EXPECT_TRUE(Equals(file, file + "/"));
    // A ".." through a folder that does not exist still resolves to the same file.
    EXPECT_TRUE(Equals(file, dir.filePath("sub/../Trip.vyop")));
    EXPECT_TRUE(Equals(file, dir.filePath("link.vyop")));
    EXPECT_FALSE(Equals(file, dir.filePath("trip.vyop"))); // Linux names differ by case
    EXPECT_FALSE(Equals(file, dir.filePath("Other.vyop")));
}

TEST(FolderItemExtensions, SaveAsBMPWritesPictureAndMaskAsSeparateFiles)
{
    QTemporaryDir dir;
    // The picture carries a separate mask image, which is written as its own BMP below.
    auto picture = Picture::Create(7, 5, QColor(0xBB, 0x11, 0x11));
    ASSERT_TRUE(picture);
    QImage& mask = picture->Mask();
    mask.fill(Qt::black);
    mask.setPixelColor(3, 2, Qt::white); // one hidden pixel

    const QString iconPath = dir.filePath("icon_1.bmp");
    const QString maskPath = dir.filePath("mask_1.bmp");
    ASSERT_TRUE(SaveAsBMP(iconPath, picture->Image()));
    ASSERT_TRUE(SaveAsBMP(maskPath, picture->Mask()));

    for (const QString& path : { iconPath, maskPath }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // 30 bytes cover the 14-byte BMP file header and the info header up to its bits-per-pixel
        // field at byte 28.
        const QByteArray header = f.read(30);
        ASSERT_EQ(header.size(), 30);
        EXPECT_EQ(header.left(2), QByteArray("BM"));
        // Both the colour image and the mask are expected at 24 bits per pixel.
        EXPECT_EQ(int(uchar(header[28])), 24) << "bits per pixel of " << path.toStdString();
    }
    QImageReader iconReader(iconPath);
    EXPECT_EQ(iconReader.format(), QByteArray("bmp"));
    const QImage icon = iconReader.read();
    ASSERT_EQ(icon.size(), QSize(7, 5));
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(0xBB, 0x11, 0x11));
    const QImage maskBack(maskPath);
    ASSERT_EQ(maskBack.size(), QSize(7, 5));
    // The one white mask pixel reads back as gray 255 and the black ones as 0.
    EXPECT_EQ(qGray(maskBack.pixel(3, 2)), 255);
    EXPECT_EQ(qGray(maskBack.pixel(0, 0)), 0);

    // Saving again over an existing file replaces it.
    picture->Image().fill(QColor(0x11, 0x11, 0xBB));
    ASSERT_TRUE(SaveAsBMP(iconPath, picture->Image()));
    EXPECT_EQ(QImage(iconPath).pixelColor(6, 4), QColor(0x11, 0x11, 0xBB));
}

TEST(FolderItemExtensions, SaveAsBMPReportsFailureToTheCaller)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto picture = Picture::Create(4, 4);
    QString error;
    // The folder part of this path is a regular file, so the write cannot succeed, and the error
    // text must say why.
    EXPECT_FALSE(SaveAsBMP(dir.filePath("file/icon_1.bmp"), picture->Image(), &error));
    EXPECT_FALSE(error.isEmpty());
    // An empty image fails without any error pointer and creates no file.
    EXPECT_FALSE(SaveAsBMP(dir.filePath("icon_3.bmp"), QImage()));
    EXPECT_FALSE(QFile::exists(dir.filePath("icon_3.bmp")));
}

TEST(DictionaryExtensions, AddIntKeysSetsEachNumberOnce)
{
    auto dict = std::make_shared<Dictionary>();
    // The repeated 30 is set only once, so four numbers give three keys, each with the value true.
    DictionaryExtensions::AddIntKeys(dict, { 0, 30, 30, 75 });
    EXPECT_EQ(dict->Count(), 3);
    for (int key : { 0, 30, 75 })
        EXPECT_EQ(dict->Value(key), QVariant(true)) << key;
    EXPECT_FALSE(dict->HasKey(QString("30"))); // integer keys, not texts
    // An empty list adds nothing.
    DictionaryExtensions::AddIntKeys(dict, {});
    EXPECT_EQ(dict->Count(), 3);

    test::AssertRecorder recorder;
    // A null dictionary raises an assertion message, captured by the recorder, instead of being
    // used.
    DictionaryExtensions::AddIntKeys(nullptr, { 1 });
    ASSERT_EQ(recorder.Messages().size(), 1);
    EXPECT_TRUE(recorder.Messages()[0].endsWith("\rAddKeys can't be called with a nil Dictionary"));
}

} // namespace
