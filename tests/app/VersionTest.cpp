/*
 * Pins the version text to the one the splash window shows.
 */
#include "app/Version.h"

#include <gtest/gtest.h>

using namespace vy;

TEST(Version, IsTheOneVersionText)
{
    EXPECT_EQ(GetVersionString(), QStringLiteral("2.9.1"));
}
