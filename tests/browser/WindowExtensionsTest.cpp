#include "browser/WindowExtensions.h"
#include "persistence/FileTypes.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace vy;

TEST(WindowExtensions, TheMarkerFollowsTheFlagAndAFileClearsIt)
{
    QWidget window;
    window.setWindowTitle("Trip[*]");
    const FileType& project = VoyentFileTypes::VoyentEffectProject();

    WindowExtensions::SetProxyIcon(&window, QString(), project);
    EXPECT_TRUE(window.windowFilePath().isEmpty());
    EXPECT_FALSE(window.windowIcon().isNull());

    WindowExtensions::UpdateDirtyWindowUI(&window, true);
    EXPECT_TRUE(window.isWindowModified());
    // A window without a file keeps its marker.
    WindowExtensions::SetProxyIcon(&window, QString(), project);
    EXPECT_TRUE(window.isWindowModified());

    // A package that is not yet on disk still becomes the window's file.
    const QString package = "/nowhere/yet/Trip.vyop";
    WindowExtensions::SetProxyIcon(&window, package, project);
    EXPECT_EQ(window.windowFilePath(), package);
    EXPECT_FALSE(window.isWindowModified());

    WindowExtensions::UpdateDirtyWindowUI(&window, true);
    WindowExtensions::UpdateDirtyWindowUI(&window, true);
    EXPECT_TRUE(window.isWindowModified());
    WindowExtensions::UpdateDirtyWindowUI(&window, false);
    EXPECT_FALSE(window.isWindowModified());

    // No window, nothing to do and nothing fails.
    WindowExtensions::SetProxyIcon(nullptr, package, project);
    WindowExtensions::UpdateDirtyWindowUI(nullptr, true);
}
