#pragma once

#include "app/App.h"
#include "app/MessageDialogs.h"
#include "tests/app/FakeProjectWindow.h"
#include "tests/support/ScopedPrefs.h"

#include <gtest/gtest.h>

#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace vy::test {

// An application object whose project windows are fakes and whose message
// boxes are recorded (and answered as the test says).
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    FakeProjectWindow* NewWindow(bool loadDefault = true);
    // The fake behind a registered window.
    static FakeProjectWindow* Fake(ProjectWindow* window) { return static_cast<FakeProjectWindow*>(window); }
    QStringList Messages() const;
    // A package folder in the temporary directory holding the given data file text.
    QString MakePackage(const QString& name, const QString& dataText);

    std::unique_ptr<App> mApp;
    QList<MessageDialogRequest> mRequests;
    MessageDialogResult mAnswer = MessageDialogResult::Action;
    // The next window the application makes fails to load a project.
    bool mNextWindowFailsToOpen = false;
    QTemporaryDir mDir;
    std::optional<ScopedPrefs> mPrefs;
};

} // namespace vy::test
