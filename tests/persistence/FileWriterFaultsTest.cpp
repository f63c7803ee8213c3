/*
 * Runs three of the program's writers against disk faults: a BMP picture, a text data file written
 * through UberTextOutputStream, and the preferences file. Each writer first writes its file
 * normally. That write must succeed and produce more than 16385 bytes, so every chosen offset
 * falls inside the file. Then, for every offset, the target is reset to "old" and the write is
 * repeated under two faults: a file size limit and an injected disk-full failure. The writer must
 * return false, give the matching reason, keep the old contents and leave no other entry in the
 * folder.
 */
#include "persistence/FolderItemExtensions.h"
#include "persistence/Prefs.h"
#include "persistence/UberTextOutputStream.h"

#include "PrintQt.h"
#include "tests/support/ScopedPrefs.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WriteFault.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

using namespace vy;

namespace {

// One of the program's file writers: writes its file at `path` and says
// whether it counts it written, with the cause when not.
struct Writer
{
    // Printed with each failure so the failing writer can be told apart.
    const char* name;
    // Builds the target path inside the given temporary folder.
    std::function<QString(const QString& folder)> target;
    // Returns whether the writer counts the file written and fills why when it does not.
    std::function<bool(const QString& path, QString& why)> write;
};

// x*2 reaches at most 238 and y*3 at most 207, so every channel stays within 0 to 255 and the
// picture has varied data.
QImage Pattern()
{
    QImage image(120, 70, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    return image;
}

const Writer kWriters[] = {
    { "picture", [](const QString& folder) { return folder + "/icon_1.bmp"; },
        [](const QString& path, QString& why) { return FolderItemExtensions::SaveAsBMP(path, Pattern(), &why); } },
    { "data file", [](const QString& folder) { return folder + "/xml_data.vyo"; },
        [](const QString& path, QString& why) {
            // When the stream cannot be created it returns null and has already set why.
            auto out = UberTextOutputStream::CreateFile(path, &why);
            if (!out)
                return false;
            // Each line takes about 30 bytes, so 1500 lines pass 16385 bytes well before the end.
            for (int i = 0; i < 1500; ++i)
                out->WriteLine(QStringLiteral("<Point x=\"%1\" y=\"%2\"></Point>").arg(i).arg(i * 7));
            const bool ok = out->Commit();
            // The reason comes from the stream after Commit, since the failure may only show when
            // the buffered data is flushed.
            why = out->ErrorText();
            return ok;
        } },
    { "preferences", [](const QString& folder) { return folder + "/Voyent Zozovo Vor prefs/preferences"; },
        [](const QString& path, QString& why) {
            // Roots the preferences one folder above the file's own: for folder/Voyent Zozovo Vor
            // prefs/preferences, the absolute path plus "/.." is the temporary folder itself.
            const test::ScopedPrefs prefs(QFileInfo(path).absolutePath() + "/..");
            for (int i = 0; i < 300; ++i)
                Prefs::Set(QStringLiteral("Key%1").arg(i), QString(100, QLatin1Char('v')));
            return Prefs::SavePreferences(&why);
        } },
};

} // namespace

// A disk that stops taking data anywhere in a file (the real write path, Qt's
// buffering included) or a write layer that fails after some bytes: no writer
// reports success, each says why, and the file it replaces stays as it was.
TEST(FileWriterFaults, NoWriterCountsAFileTheDiskDidNotTakeWhole)
{
    for (const Writer& writer : kWriters) {
        QTemporaryDir dir;
        const QString path = writer.target(dir.path());
        const QString folder = QFileInfo(path).absolutePath();
        QString why;
        ASSERT_TRUE(writer.write(path, why)) << writer.name;
        const qint64 size = QFileInfo(path).size();
        ASSERT_GT(size, 16385) << writer.name;

        std::vector<test::WriteFault> faults;
        // Offsets sit on each side of 4096 and 16384, plus the first byte, the middle and the last
        // byte; each is tried with both fault kinds.
        for (const qint64 at : { qint64(0), qint64(1), qint64(4095), qint64(4096), qint64(16383), qint64(16384),
                 qint64(16385), size / 2, size - 1 }) {
            faults.push_back({ at, false });
            faults.push_back({ at, true });
        }
        for (const test::WriteFault& fault : faults) {
            // Resetting before each case means an "old" read afterwards proves this write left the
            // file alone.
            ASSERT_TRUE(test::WriteFile(path, "old"));
            why.clear();
            const bool ok = test::WithWriteFault(fault, [&] { return writer.write(path, why); });
            const std::string where = std::string(writer.name) + " failing after " + std::to_string(fault.bytes)
                + (fault.injected ? " bytes (injected)" : " bytes (file size limit)");
            EXPECT_FALSE(ok) << where;
            EXPECT_EQ(why, fault.injected ? "The disk is full" : "The file is too large") << where;
            EXPECT_EQ(test::ReadFile(path), "old") << where;
            // Only the target's own name may remain, so any partial or temporary file left behind
            // fails the case.
            EXPECT_EQ(test::Entries(folder), QStringList { QFileInfo(path).fileName() }) << where;
        }
    }
}
