/*
 * Checks the project file types: the package's extension and its Mac type and creator codes,
 * matching a name by extension in any letter case, the combined open-dialog filter, and how an
 * extension list is split.
 */
#include "persistence/FileTypes.h"

#include <gtest/gtest.h>

using namespace vy;

TEST(FileTypes, TheProjectTypesAndTheirFilter)
{
    const FileType& package = VoyentFileTypes::VoyentEffectProject();
    EXPECT_EQ(package.mExtensions, QStringLiteral(".vyop"));
    EXPECT_EQ(package.mMacType, QStringLiteral("fold"));
    EXPECT_EQ(package.mMacCreator, QStringLiteral("VYOK"));
    EXPECT_TRUE(package.Matches("Trip.VYOP"));
    EXPECT_FALSE(package.Matches("Trip.vyo"));
    EXPECT_TRUE(VoyentFileTypes::VoyentEffectFile().Matches("xml_data.vyo"));
    EXPECT_EQ(VoyentFileTypes::AllDialogFilter(), QStringLiteral("Voyent Zozovo Vorject (*.vyop *.vyo)"));
}

TEST(FileTypes, ExtensionsLeaveEmptyEntriesOutAndMatchInAnyCase)
{
    // Semicolon splitting yields empty pieces, which are dropped; "bmp" gains its leading dot,
    // giving four entries.
    const FileType image { "Image File", ".jpeg;.jpg;;bmp;.png;", QString(), QString() };
    EXPECT_EQ(image.ExtensionList(), QStringList({ ".jpeg", ".jpg", ".bmp", ".png" }));
    EXPECT_TRUE(image.Matches("map.JPG"));
    EXPECT_FALSE(image.Matches("map.gif"));
}
