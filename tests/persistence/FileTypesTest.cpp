#include "persistence/FileTypes.h"

#include <gtest/gtest.h>

using namespace vy;

TEST(FileTypes, TheProjectTypesAndTheirFilter)
{
    EXPECT_EQ(VoyentFileTypes::All(), QStringLiteral("Voyent Zozovo Vorject;Voyent Effect File;"));
    const FileType& package = VoyentFileTypes::VoyentEffectProject();
    EXPECT_EQ(package.mExtensions, QStringLiteral(".vyop"));
    EXPECT_EQ(package.mMacType, QStringLiteral("fold"));
    EXPECT_EQ(package.mMacCreator, QStringLiteral("VYOK"));
    EXPECT_TRUE(package.Matches("Trip.VYOP"));
    EXPECT_FALSE(package.Matches("Trip.vyo"));
    EXPECT_TRUE(VoyentFileTypes::VoyentEffectFile().Matches("xml_data.vyo"));
    EXPECT_EQ(VoyentFileTypes::AllDialogFilter(), QStringLiteral("Voyent Zozovo Vorject (*.vyop *.vyo)"));
}

TEST(FileTypes, PicturesAndMovies)
{
    const FileType& image = OtherFileTypes::ImageFile();
    EXPECT_TRUE(image.mExtensions.endsWith(';'));
    EXPECT_FALSE(OtherFileTypes::QTMovie().mExtensions.endsWith(';'));
    EXPECT_EQ(image.ExtensionList().size(), 12);
    EXPECT_TRUE(image.Matches("map.JPG"));
    EXPECT_EQ(OtherFileTypes::QTMovie().DialogFilter(), QStringLiteral("QT Movie (*.mov *.moov *.qt)"));
}
