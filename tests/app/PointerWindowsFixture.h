#pragma once

#include "app/HelpWindow.h"
#include "editors/LabelEditor.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/PointerDrag.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <memory>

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

    // Opens the label editor on the first label of the window's trip, given
    // the text (mLabel); null when it did not open.
    LabelEditor* EditFirstLabel(MainWindow* window, const QString& text)
    {
        const auto movie = std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument());
        if (!movie)
            return nullptr;
        mLabel = movie->GetAllTripSegmentPoints(0, false).front()->mLabel;
        mLabel->mText = text;
        mLabel->Edit();
        return LabelEditor::Current();
    }

    // The middle of the characters from `from` to `to`, in the viewport.
    static QPoint Middle(QPlainTextEdit* field, int from, int to)
    {
        QTextCursor cursor(field->document());
        cursor.setPosition(from);
        const QRect start = field->cursorRect(cursor);
        cursor.setPosition(to);
        return QPoint((start.center().x() + field->cursorRect(cursor).center().x()) / 2, start.center().y());
    }

    QPointer<HelpWindow> mHelp;
    std::shared_ptr<VYLabel> mLabel;
};

} // namespace vy::test
