#pragma once

#include "app/HelpWindow.h"
#include "editors/LabelEditor.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/PointerDrag.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

namespace vy::test {

// Real project windows, the real label editor and the user guide, driven by
// the pointer of the X server (xdotool): the tests skip themselves where no
// X server runs them (their *_x11 entries do). The label editor and the
// guide a test opened are closed after it.
class PointerWindowsFixture : public RealWindowsFixture
{
protected:
    void SetUp() override
    {
        RealWindowsFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "Drags with the pointer run only under an X server.";
        ASSERT_TRUE(HaveXdotool()) << "xdotool is needed (scripts/deps.sh installs it)";
        LabelEditor::Install();
    }
    void TearDown() override
    {
        if (LabelEditor* editor = LabelEditor::Current())
            editor->close();
        if (mHelp)
            mHelp->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RealWindowsFixture::TearDown();
    }

    QPointer<HelpWindow> mHelp;
};

} // namespace vy::test
