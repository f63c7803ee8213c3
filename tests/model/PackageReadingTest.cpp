/*
 * Tests how a project package's pictures and layer elements are saved and read back: icon and mask
 * pictures numbered per save, the backdrop picture, the save's picture queue and how it fails, a
 * crafted package and links that could lead a picture out of the package, and a stored project
 * written back line for line. Small helpers make repeatable pictures and compare them by pixels
 * alone. Each test builds a FakeWindow with a FakeMovie or a TripWorld around it. A save calls the
 * window's BeginSave with the package path before any HandleSave, and a read sets the window's
 * mFolder to the package before any HandleOpen.
 */
#include "model/BackgroundSegment.h"
#include "model/Icon.h"
#include "model/Layer.h"
#include "model/MapKeySegment.h"
#include "model/PackagePictures.h"
#include "model/PainterOp.h"
#include "model/PictureWriteQueue.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "persistence/FolderItemExtensions.h"
#include "tests/model/ModelFakes.h"
#include "tests/model/TextWriter.h"
#include "tests/support/AssertRecorder.h"
#include "tests/support/InjectedWriteFailure.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace vy::test {
namespace {

// Each channel mixes the position with the seed modulo 256, so pictures of different seeds or
// sizes differ and a moved or lost pixel shows; for example x=2, y=1, seed=1 gives (75, 54, 3).
PicturePtr Gradient(int width, int height, int seed)
{
    // The white fill is overwritten, since the loops below set every pixel.
    PicturePtr picture = Picture::Create(width, height, Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->Image().setPixel(x, y, qRgb((x * 37 + seed) % 256, (y * 53 + seed) % 256, (x * y + seed) % 256));
    return picture;
}

// Every row is the same; the grey rises 20 per column and wraps at 256, so column 3 is 60 and
// column 13 is 4.
PicturePtr GreyMask(int width, int height)
{
    PicturePtr mask = Picture::Create(width, height, Qt::black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask->Image().setPixel(x, y, qRgb(x * 20 % 256, x * 20 % 256, x * 20 % 256));
    return mask;
}

// Comparing both sides in RGB32 makes a picture read back from BMP equal its source by pixels,
// whatever format either was held in.
QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The parent folders are made first because the save fails in a missing folder; the ASSERT here
// ends only this helper, not the calling test.
void WriteBmp(const QString& path, const PicturePtr& picture)
{
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(picture->Image().save(path, "BMP")) << path.toStdString();
}

// at() throws past the end, and the cast yields null for a segment that is not a TripSegment.
std::shared_ptr<TripSegment> Trip(const std::shared_ptr<Layer>& layer, size_t index)
{
    return std::dynamic_pointer_cast<TripSegment>(layer->mSegmentList.at(index));
}

TEST(IconPictures, PairsAreSavedNumberedPerSaveAndReadBack)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Pairs.vyop"));
    TripWorld world;
    auto second = TripSegment::Create(world.mLayer);
    auto third = TripSegment::Create(world.mLayer);
    // The three trips hold an icon with a mask, no icon, and an icon without a mask, so only two
    // of them take fileIDs: 1 and 2.
    world.mTrip->mIcon = std::make_shared<Icon>(Gradient(12, 6, 1), GreyMask(12, 6), 0.25);
    second->mIcon = nullptr;
    third->mIcon = std::make_shared<Icon>(Gradient(5, 9, 77), nullptr, -2.5);

    // Saving twice into the same package must give the same IDs and files, which shows the
    // numbering starts again at 1 with each save instead of going on to 3 and 4.
    for (int save = 0; save < 2; ++save) {
        world.mWindow.BeginSave(package);
        TextWriter writer;
        ASSERT_TRUE(world.mLayer->HandleSave(writer));
        EXPECT_TRUE(writer.mText.contains(QStringLiteral("<Icon fileID=\"1\" trailAngle=\"0.25\"/>")));
        EXPECT_TRUE(writer.mText.contains(QStringLiteral("<Icon fileID=\"2\" trailAngle=\"-2.5\"/>")));
        EXPECT_FALSE(writer.mText.contains(QStringLiteral("fileID=\"3\"")));
        const QDir icons(package + QStringLiteral("/icons"));
        // mask_2 exists although the third icon had no mask: a mask is written for every saved
        // icon.
        EXPECT_EQ(icons.entryList(QDir::Files, QDir::Name),
            (QStringList { "icon_1.bmp", "icon_2.bmp", "mask_1.bmp", "mask_2.bmp" }));

        // Read the layer back into a fresh window of the same package.
        TripWorld reader;
        reader.mWindow.mFolder = package;
        // A fresh world reads the text, so nothing of the saved trips can leak into what is read.
        auto layer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(reader.mMovie));
        layer->HandleOpen(writer.mText);
        ASSERT_EQ(layer->mSegmentList.size(), 3u);
        const auto icon1 = Trip(layer, 0)->mIcon;
        const auto icon3 = Trip(layer, 2)->mIcon;
        EXPECT_EQ(Trip(layer, 1)->mIcon, nullptr);
        ASSERT_TRUE(icon1 && icon1->GetImage() && icon3 && icon3->GetImage());
        EXPECT_EQ(Rgb(icon1->GetImage()->Image()), Rgb(Gradient(12, 6, 1)->Image()));
        // The mask comes back as Grayscale8, so the source mask is converted to it before
        // comparing.
        EXPECT_EQ(icon1->GetImage()->MaskOrNull(), GreyMask(12, 6)->Image().convertToFormat(QImage::Format_Grayscale8));
        EXPECT_DOUBLE_EQ(icon1->mTrailAngle, 0.25);
        // A picture without a mask was saved with an all-black one: it still shows whole.
        EXPECT_EQ(Rgb(icon3->GetImage()->Image()), Rgb(Gradient(5, 9, 77)->Image()));
        const QImage& mask3 = icon3->GetImage()->MaskOrNull();
        ASSERT_FALSE(mask3.isNull());
        // (4, 8) is the last pixel of the 5 by 9 picture.
        EXPECT_EQ(mask3.pixelColor(4, 8), QColor(Qt::black));
        EXPECT_DOUBLE_EQ(icon3->mTrailAngle, -2.5);
    }
}

// A save's queue writes the pictures on worker threads: the files are the
// same as written one by one, each mask the same as from the icon's own mask
// picture, for icons of every kind.
TEST(IconPictures, TheQueueOfASaveWritesTheSameFilesAsOneByOne)
{
    QTemporaryDir dir;
    TripWorld world;
    // The 60 trips cycle through four kinds, 15 of each; the three kinds that hold an icon save 15
    // + 15 pictures with masks plus 15 lone masks, 75 files in all.
    for (int i = 0; i < 60; ++i) {
        const auto trip = i == 0 ? world.mTrip : TripSegment::Create(world.mLayer);
        switch (i % 4) {
        case 0: // a grey mask
            trip->mIcon = std::make_shared<Icon>(Gradient(12 + i, 6, i), GreyMask(12 + i, 6), 0.25);
            break;
        case 1: // none: saved all black
            trip->mIcon = std::make_shared<Icon>(Gradient(5, 9 + i, i), nullptr, 0.0);
            break;
        case 2: // a mask waiting for its picture
            trip->mIcon = std::make_shared<Icon>(nullptr, nullptr, 0.0);
            trip->mIcon->SetMask(GreyMask(3, 4 + i));
            break;
        default:
            trip->mIcon = nullptr;
        }
    }
    // When queued, the queue for the package exists while the layer saves, and Finish is waited
    // for before the files are listed, so both runs compare complete packages.
    const auto save = [&](const QString& package, bool queued) {
        world.mWindow.BeginSave(package);
        std::optional<PictureWriteQueue> queue;
        if (queued)
            queue.emplace(package);
        TextWriter writer;
        EXPECT_TRUE(world.mLayer->HandleSave(writer));
        if (queue) {
            EXPECT_TRUE(queue->Finish());
        }
        // The files are keyed by their path relative to the package, as the mask lookup below
        // shows.
        return test::FilesUnder(package);
    };
    const test::Files oneByOne = save(dir.filePath(QStringLiteral("One by one.vyop")), false);
    EXPECT_EQ(oneByOne.size(), 75);
    EXPECT_EQ(save(dir.filePath(QStringLiteral("Queued.vyop")), true), oneByOne);

    // id follows segment order, counting only trips with an icon, the same way the save numbers
    // them.
    int id = 0;
    for (const auto& segment : world.mLayer->mSegmentList) {
        const auto icon = std::dynamic_pointer_cast<TripSegment>(segment)->mIcon;
        if (!icon)
            continue;
        ++id;
        const QString mask = dir.filePath(QStringLiteral("mask.bmp"));
        // Each icon's own mask, saved alone, must match the package's mask file byte for byte.
        ASSERT_TRUE(FolderItemExtensions::SaveAsBMP(mask, icon->GetMask()->Image()));
        EXPECT_EQ(oneByOne.value(QStringLiteral("icons/mask_%1.bmp").arg(id)), test::ReadFile(mask)) << id;
    }
    // 45 is the three icon kinds times 15.
    EXPECT_EQ(id, 45);
}

// Once a picture of the queue fails (here the disk fills up), the cause is
// told and nothing more is handed over.
TEST(IconPictures, AfterAPictureFailsTheQueueTakesNoMoreAndSaysWhy)
{
    QTemporaryDir dir;
    const QString icons = dir.filePath(QStringLiteral("Full.vyop/icons"));
    ASSERT_TRUE(QDir().mkpath(icons));
    PictureWriteQueue queue(dir.filePath(QStringLiteral("Full.vyop")));
    const QImage picture = Gradient(64, 64, 3)->Image();
    {
        // The failure is injected only within this block, so the checks after it show that the
        // queue keeps its failed state once writes would work again.
        const test::InjectedWriteFailure full(30000);
        for (int i = 1; i <= 40; ++i)
            queue.Write(icons + QStringLiteral("/icon_%1.bmp").arg(i), picture);
        EXPECT_FALSE(queue.Finish());
    }
    EXPECT_EQ(queue.ErrorText(), QStringLiteral("The disk is full"));
    // After the failure a new write is refused at once: nothing is written, and Finish keeps
    // reporting failure.
    EXPECT_FALSE(queue.Write(icons + QStringLiteral("/icon_41.bmp"), picture));
    EXPECT_FALSE(queue.Finish());
    EXPECT_FALSE(QFileInfo::exists(icons + QStringLiteral("/icon_41.bmp")));
}

TEST(IconPictures, MissingFilesMeanNoPictureAndALoneMaskWaits)
{
    QTemporaryDir dir;
    const QString package = dir.path();
    // A mask with no icon beside it, and an icon file that starts like a BMP but is not one.
    WriteBmp(package + QStringLiteral("/icons/mask_4.bmp"), GreyMask(6, 3));
    QDir().mkpath(package + QStringLiteral("/icons"));
    QFile garbage(package + QStringLiteral("/icons/icon_5.bmp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("BM not really a picture");
    garbage.close();

    // The recorder shows that missing or unreadable pictures raise no assertion.
    AssertRecorder asserts;
    Icon loneMask(nullptr, nullptr, 0.0);
    // The mask found under fileID 4 is kept while the picture stays null, and trailAngle is still
    // read.
    loneMask.HandleOpen(QStringLiteral("Icon fileID=\"4\" trailAngle=\"3\"/>"), package);
    EXPECT_EQ(loneMask.GetImage(), nullptr);
    ASSERT_NE(loneMask.GetMask(), nullptr);
    EXPECT_EQ(loneMask.GetMask()->Width(), 6);
    EXPECT_DOUBLE_EQ(loneMask.mTrailAngle, 3.0);

    Icon unreadable(nullptr, nullptr, 0.0);
    // With no readable picture and no mask_5 there is neither image nor mask, and the absent
    // trailAngle leaves 0.
    unreadable.HandleOpen(QStringLiteral("Icon fileID=\"5\"/>"), package);
    EXPECT_EQ(unreadable.GetImage(), nullptr);
    EXPECT_EQ(unreadable.GetMask(), nullptr);
    EXPECT_DOUBLE_EQ(unreadable.mTrailAngle, 0.0);
    EXPECT_FALSE(asserts.Any());
}

TEST(BackdropPicture, SavedBackdropComesBackPixelForPixel)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Backdrop.vyop"));
    TripWorld writerWorld;
    writerWorld.mWindow.BeginSave(package);
    // Saving the backdrop writes backgrounds/image_1.bmp into the package.
    writerWorld.mMovie->mBackSegment->mFrameBackdrop = Gradient(20, 10, 9);
    TextWriter writer;
    ASSERT_TRUE(writerWorld.mMovie->mBackSegment->HandleSave(writer));
    EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/backgrounds/image_1.bmp")));

    TripWorld readerWorld;
    readerWorld.mWindow.mFolder = package;
    // The backdrop is set to a plain white picture of the same size first, so only a real read can
    // bring the gradient back.
    readerWorld.mMovie->mBackSegment->mFrameBackdrop = Picture::Create(20, 10, Qt::white);
    // The element is read through the reader's user layer, yet the picture goes into the
    // document's backdrop.
    LayerSegment::ClassHandleOpen(readerWorld.mLayer, writer.mText);
    EXPECT_EQ(Rgb(readerWorld.mMovie->mBackSegment->mFrameBackdrop->Image()), Rgb(Gradient(20, 10, 9)->Image()));
    // Read into the document's backdrop, never added to the layer being read.
    EXPECT_EQ(readerWorld.mLayer->mSegmentList.size(), 1u);
}

// A crafted package: names that hold other attributes, fileIDs that try to
// leave the package, values out of range, an unknown segment type.
TEST(HostileProject, ReadsSafelyAndKeepsWhatIsSound)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("hostile_names.vyop"));
    ASSERT_TRUE(QDir().mkpath(package));
    // The crafted layer text comes from the test errors folder; the pictures around it are made
    // here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VY_TEST_ERRORS_DIR "/hostile_names.vyop/xml_data.vyo"),
        package + QStringLiteral("/xml_data.vyo")));
    // Pictures under every name a careless reader would open.
    WriteBmp(package + QStringLiteral("/icons/icon_1.bmp"), Gradient(8, 4, 3));
    WriteBmp(package + QStringLiteral("/icons/mask_1.bmp"), GreyMask(8, 4));
    // Names a loose number reading could take for ID 1: empty, negative, decimal, with a space, a
    // fullwidth digit, and a number too large for any integer.
    for (const char* name : { "icon_.bmp", "icon_-1.bmp", "icon_1.0.bmp", "icon_ 1.bmp", "icon_\uff11.bmp",
             "icon_99999999999999999999.bmp" })
        WriteBmp(package + QStringLiteral("/icons/") + name, Gradient(3, 3, 5));
    // Targets a fileID climbing out of the icons folder or out of the package could reach.
    WriteBmp(package + QStringLiteral("/secret.bmp"), Gradient(3, 3, 6));
    WriteBmp(dir.filePath(QStringLiteral("outside.bmp")), Gradient(3, 3, 7));
    WriteBmp(dir.filePath(QStringLiteral("secret.bmp")), Gradient(3, 3, 8));
    // icon_2 is a link that leads to a picture outside the package.
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("outside.bmp")), package + QStringLiteral("/icons/icon_2.bmp")));

    QFile file(package + QStringLiteral("/xml_data.vyo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    FakeWindow window;
    window.mFolder = package;
    auto movie = FakeMovie::Create(&window);
    // A black backdrop that must stay black, so no picture from the crafted text was read into it.
    movie->mBackSegment->mFrameBackdrop = Picture::Create(16, 8, Qt::black);

    AssertRecorder asserts;
    movie->OpenLayers(text);
    // Exactly one assertion is expected, the one for the unknown segment type.
    ASSERT_EQ(asserts.Messages().size(), 1);
    EXPECT_TRUE(asserts.Messages().first().endsWith(QStringLiteral("Unknown trip segment type")));

    EXPECT_EQ(movie->mBackSegment->mFrameBackdrop->Image().pixelColor(8, 4), QColor(Qt::black));
    EXPECT_TRUE(movie->mMapKey->mEnabled);
    // The background layer still holds just the two segments Create made for it.
    EXPECT_EQ(movie->mBackLayer->mSegmentList.size(), 2u);

    ASSERT_EQ(movie->mLayers.size(), 1u);
    const auto& layer = movie->mLayers[0];
    // Attribute-like text inside the name stays part of the name and sets neither flag.
    EXPECT_EQ(layer->mName, QStringLiteral("a selected=True enabled=False"));
    EXPECT_FALSE(layer->mSelected);
    EXPECT_TRUE(layer->Enabled());
    // Ten voyent elements (one in capitals); the rocket is skipped.
    ASSERT_EQ(layer->mSegmentList.size(), 10u);

    // The first trip's icon uses fileID 1, the only sound picture reference in the package.
    const auto first = Trip(layer, 0);
    EXPECT_EQ(first->mStartFrame, 5);
    EXPECT_EQ(first->mEffectDurationChoice, 0);
    EXPECT_EQ(first->mFadeLength, -1);
    EXPECT_EQ(first->mLegWidth, 0);
    EXPECT_EQ(first->mOpacity, 100);
    ASSERT_EQ(first->mPoints.size(), 1u);
    EXPECT_EQ(first->mPoints[0]->x, 12);
    EXPECT_EQ(first->mPoints[0]->y, 0);
    const VYLabel& label = *first->mPoints[0]->mLabel;
    // Text and font that look like attributes are kept as plain text.
    EXPECT_EQ(label.mText, QStringLiteral("y=99 x=98"));
    EXPECT_EQ(label.mFont, QStringLiteral("x=1 y=2"));
    EXPECT_EQ(label.GetFontSize(false), 0);
    EXPECT_EQ(label.mOffsetY, 25);
    ASSERT_TRUE(first->mIcon && first->mIcon->GetImage());
    EXPECT_EQ(Rgb(first->mIcon->GetImage()->Image()), Rgb(Gradient(8, 4, 3)->Image()));

    EXPECT_EQ(Trip(layer, 1)->mOpacity, 0);
    // Every later trip keeps an icon object with its angle, but none of them reaches a picture or
    // mask, whatever its fileID names.
    for (size_t i = 1; i < layer->mSegmentList.size(); ++i) {
        const auto icon = Trip(layer, i)->mIcon;
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_EQ(icon->GetImage(), nullptr) << "trip " << i << " read a picture it must not reach";
        EXPECT_EQ(icon->GetMask(), nullptr) << i;
        EXPECT_DOUBLE_EQ(icon->mTrailAngle, 1.0);
    }
}

TEST(HostileProject, PicturesAreNeverWrittenThroughLinksOutOfThePackage)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Linked.vyop"));
    const QString outside = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(package));
    ASSERT_TRUE(QDir().mkpath(outside));
    // The whole icons folder is a link to a folder outside the package, so the save must fail and
    // leave that folder empty.
    ASSERT_TRUE(QFile::link(outside, package + QStringLiteral("/icons")));

    TripWorld world;
    world.mWindow.BeginSave(package);
    world.mTrip->mIcon = std::make_shared<Icon>(Gradient(4, 4, 1), nullptr, 0.0);
    TextWriter writer;
    EXPECT_FALSE(world.mTrip->HandleSave(writer));
    EXPECT_TRUE(QDir(outside).entryList(QDir::Files).isEmpty());
}

// An unreadable file gives an empty string, so a comparison fails rather than the test stopping.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A picture of a save goes to its member inside the package, the package's
// folder for it being missing, a real folder (taken at one look) or a link
// followed to where it leads; never through a member that is a link, nor out
// of the package; the same whether written at once or by the queue of a save.
TEST(HostileProject, APictureGoesOnlyIntoThePackageWhateverItsFolderIs)
{
    struct Case
    {
        const char* name;
        const char* folder; // a link to this folder stands for "icons"; "" for a real "icons", nullptr for none
        const char* member; // a link to this file stands for "icons/icon_1.bmp"; "" for an older picture
        const char* landsIn; // where the picture is written, relative to the package; nullptr for nowhere
    };
    // Relative link targets resolve from the link's own folder: "../elsewhere" on icons reaches
    // the temporary folder's elsewhere, and "../../elsewhere/mine.bmp" on My icons/icon_1.bmp
    // reaches the same mine.bmp.
    const Case cases[] = {
        { "no folder yet", nullptr, nullptr, "icons/icon_1.bmp" },
        { "a real folder", "", nullptr, "icons/icon_1.bmp" },
        { "an older picture", "", "", "icons/icon_1.bmp" },
        { "a member linked inside", "", "../notes.txt", nullptr },
        { "a member linked out", "", "../../elsewhere/mine.bmp", nullptr },
        { "a folder linked inside", "My icons", nullptr, "My icons/icon_1.bmp" },
        { "a folder linked out", "../elsewhere", nullptr, nullptr },
        { "a folder linked inside, its member linked out", "My icons", "../../elsewhere/mine.bmp", nullptr },
    };
    const PicturePtr picture = Gradient(4, 4, 1);
    // Each case runs both written at once and through a queue, in a fresh temporary folder, so no
    // link or file from one run reaches the next.
    for (const Case& c : cases)
        for (const bool queued : { false, true }) {
            const std::string where
                = std::string(c.name) + (queued ? ", written by a save's queue" : ", written at once");
            QTemporaryDir dir;
            const QString package = dir.filePath(QStringLiteral("Linked.vyop"));
            const QString outside = dir.filePath(QStringLiteral("elsewhere"));
            ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/My icons")));
            ASSERT_TRUE(QDir().mkpath(outside));
            // The user's files inside and outside the package must come through unchanged whatever
            // the case.
            const QByteArray mine = "the user's own";
            for (const QString& path :
                { outside + QStringLiteral("/mine.bmp"), package + QStringLiteral("/notes.txt") }) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(mine) == mine.size());
            }
            const QString icons = package + QStringLiteral("/icons");
            // A non-empty folder makes icons a link, an empty one a real folder, and null leaves
            // icons missing.
            if (c.folder && *c.folder) {
                ASSERT_TRUE(QFile::link(QString::fromUtf8(c.folder), icons)) << where;
            } else if (c.folder) {
                ASSERT_TRUE(QDir().mkpath(icons)) << where;
            }
            if (c.member && *c.member) {
                ASSERT_TRUE(QFile::link(QString::fromUtf8(c.member), icons + QStringLiteral("/icon_1.bmp"))) << where;
            } else if (c.member) {
                WriteBmp(icons + QStringLiteral("/icon_1.bmp"), Gradient(2, 2, 9));
            }

            std::optional<PictureWriteQueue> queue;
            if (queued)
                queue.emplace(package);
            // The direct save result is combined with the queue's Finish, so a refusal from either
            // path makes the run report failure.
            bool saved = PackagePictures::Save(
                package, QStringLiteral("icons"), QStringLiteral("icon_"), QStringLiteral("1"), picture->Image());
            if (queue)
                saved = queue->Finish() && saved;
            // A save succeeds exactly in the cases that name where the picture lands.
            EXPECT_EQ(saved, c.landsIn != nullptr) << where;
            if (c.landsIn) {
                EXPECT_EQ(Rgb(QImage(package + QLatin1Char('/') + QString::fromUtf8(c.landsIn))), Rgb(picture->Image()))
                    << where;
            }
            EXPECT_EQ(ReadText(outside + QStringLiteral("/mine.bmp")), QString::fromUtf8(mine)) << where;
            EXPECT_EQ(ReadText(package + QStringLiteral("/notes.txt")), QString::fromUtf8(mine)) << where;
            // Nothing new may appear in the outside folder, only the user's own file.
            EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList { QStringLiteral("mine.bmp") }) << where;
        }
}

// A project as a saved package holds it: read, then written again into a new
// package, the layers come out line for line as they went in.
TEST(StoredProject, ReadsAndWritesBackLineForLine)
{
    // The source package is read in place and never written; its copy goes to a temporary folder.
    const QString source = QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop");
    const QString text = ReadText(source + QStringLiteral("/xml_data.vyo"));
    ASSERT_FALSE(text.isEmpty());

    FakeWindow window;
    window.mFolder = source;
    window.mPreview.mTargetFPS = 29.97;
    auto movie = FakeMovie::Create(&window);
    // A dark blue backdrop that must survive, since the package holds no backdrop picture.
    movie->mBackSegment->mFrameBackdrop = Picture::Create(720, 480, Qt::darkBlue);
    AssertRecorder asserts;
    movie->OpenLayers(text);
    // The joined messages are printed if any assertion fired while reading.
    EXPECT_FALSE(asserts.Any()) << asserts.Messages().join('\n').toStdString();

    ASSERT_EQ(movie->mLayers.size(), 2u);
    EXPECT_EQ(movie->mLayers[0]->mName, QStringLiteral("Flight & Drive"));
    EXPECT_FALSE(movie->mLayers[1]->Enabled());
    const auto flight = Trip(movie->mLayers[0], 0);
    ASSERT_EQ(flight->mPoints.size(), 2u);
    EXPECT_EQ(flight->mPoints[1]->mLabel->mText, QStringLiteral("Chicago O'Hare"));
    EXPECT_EQ(flight->CalculateNumFrames(), 49);
    const auto drive = Trip(movie->mLayers[1], 0);
    // int(29.97 x 4) = 119 frames shared by length over a 785-pixel route;
    // each leg truncates, so the trip lasts 118.
    EXPECT_EQ(drive->CalculateNumFrames(), 118);
    EXPECT_EQ(drive->GetLegList(), (std::vector<int> { 75, 87, 193 }));
    ASSERT_TRUE(drive->mIcon && drive->mIcon->GetImage());
    EXPECT_EQ(drive->mIcon->GetImage()->Width(), 24);
    EXPECT_EQ(movie->mMapKey->mPosition->mLabel->mText, QStringLiteral("Our Trip"));
    // The package has no backdrop picture: the backdrop stays as it was.
    EXPECT_EQ(movie->mBackSegment->mFrameBackdrop->Image().pixelColor(5, 5), QColor(Qt::darkBlue));

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Copy.vyop"));
    window.BeginSave(target);
    TextWriter writer;
    ASSERT_TRUE(movie->SaveLayers(writer));
    // The expected text runs from the first layer's start to the end of the last closing tag; +9
    // covers the 8 characters of the tag and the one character after it.
    const qsizetype begin = text.indexOf(QStringLiteral("<Layer "));
    const qsizetype end = text.lastIndexOf(QStringLiteral("</Layer>")) + 9;
    EXPECT_EQ(writer.mText.toStdString(), text.mid(begin, end - begin).toStdString());

    // Icons numbered afresh in the new save come out as 1 and 2, the same pictures as in the
    // source.
    for (const char* name : { "icon_1.bmp", "mask_1.bmp", "icon_2.bmp", "mask_2.bmp" }) {
        const QImage before(source + QStringLiteral("/icons/") + name);
        const QImage after(target + QStringLiteral("/icons/") + name);
        ASSERT_FALSE(after.isNull()) << name;
        EXPECT_EQ(Rgb(after), Rgb(before)) << name;
    }
    // The backdrop, unchanged by the read, is still saved into the copy.
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/backgrounds/image_1.bmp")));
}

// A label whose text holds line or paragraph separators, as text pasted from
// a word processor does, reads them as line breaks, as the label editor makes
// them: it draws all its lines and is saved with its lines broken by CR.
TEST(StoredProject, ALabelsLineAndParagraphSeparatorsAreLineBreaks)
{
    const QString source = QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop");
    const QString stored = ReadText(source + QStringLiteral("/xml_data.vyo"));
    ASSERT_TRUE(stored.contains(QStringLiteral(">Chicago O'Hare</Label>")));
    // Both separators get the same handling, and SCOPED_TRACE marks which one failed by its code
    // point.
    for (const QChar separator : { QChar::LineSeparator, QChar::ParagraphSeparator }) {
        SCOPED_TRACE(int(separator.unicode()));
        const QString text = QString(stored).replace(QStringLiteral("Chicago O'Hare"),
            QStringLiteral("Chicago") + separator + QStringLiteral("O'Hare") + separator + QStringLiteral("Airport"));
        FakeWindow window;
        window.mFolder = source;
        window.mPreview.mTargetFPS = 29.97;
        auto movie = FakeMovie::Create(&window);
        movie->mBackSegment->mFrameBackdrop = Picture::Create(720, 480, Qt::darkBlue);
        movie->OpenLayers(text);
        ASSERT_EQ(movie->mLayers.size(), 2u);
        VYLabel& label = *Trip(movie->mLayers[0], 0)->mPoints[1]->mLabel;
        // Each separator is read as a carriage return, the break the label keeps.
        EXPECT_EQ(label.mText.toStdU16String(), u"Chicago\rO'Hare\rAirport");

        // Its ink reaches down through three lines.
        QImage frame(720, 480, QImage::Format_RGB32);
        // A black frame, so any drawn pixel stands out in the scan below.
        frame.fill(Qt::black);
        {
            QPainter g(&frame);
            label.DrawOp(frame.size(), false, false)->Paint(g);
        }
        // top keeps the first row with ink and bottom the last; a row stops being scanned at its
        // first inked pixel.
        int top = -1, bottom = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixel(x, y) != qRgb(0, 0, 0)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
        // The line height comes from the label's own font at its own size.
        const int lineHeight = QFontMetrics(label.MakeFont(label.GetFontSize(false))).height();
        // Ink spanning more than two line heights means all three lines were drawn.
        EXPECT_GT(bottom - top, 2 * lineHeight) << "ink from row " << top << " to " << bottom;

        QTemporaryDir dir;
        window.BeginSave(dir.filePath(QStringLiteral("Copy.vyop")));
        TextWriter writer;
        ASSERT_TRUE(movie->SaveLayers(writer));
        EXPECT_TRUE(writer.mText.contains(QStringLiteral(">Chicago\rO'Hare\rAirport</Label>")));
        // The saved text keeps the carriage returns and no separator is left in it.
        EXPECT_FALSE(writer.mText.contains(separator));
    }
}

} // namespace
} // namespace vy::test
