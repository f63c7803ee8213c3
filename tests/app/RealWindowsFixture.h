#pragma once

#include "app/App.h"
#include "app/MainWindowProjectWindow.h"
#include "app/MessageDialogs.h"
#include "tests/app/AppTearDown.h"
#include "tests/support/ScopedPrefs.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace vy::test {

// The application with real project windows, its preferences in a folder of
// the test and its messages collected instead of shown (and handed to
// mOnMessage, when a test sets it, as each is shown).
class RealWindowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mPrefs.emplace(mDir.filePath("config"));
        SetMessageDialogHandler([this](const MessageDialogRequest& request) {
            mMessages << request.mMessage;
            if (mOnMessage)
                mOnMessage(request.mMessage);
            return MessageDialogResult::Action;
        });
        mApp = std::make_unique<App>(
            []() -> std::unique_ptr<ProjectWindow> { return std::make_unique<MainWindowProjectWindow>(); });
        mApp->LoadPreferences();
    }
    void TearDown() override
    {
        TearDownApp(mApp);
        mPrefs.reset();
    }

    static MainWindow* Real(ProjectWindow* window) { return static_cast<MainWindowProjectWindow*>(window)->Window(); }

    QTemporaryDir mDir;
    std::optional<ScopedPrefs> mPrefs;
    std::unique_ptr<App> mApp;
    QStringList mMessages;
    std::function<void(const QString&)> mOnMessage;
};

} // namespace vy::test
