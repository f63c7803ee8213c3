#include "app/HelpWindow.h"
#include "app/MainMenuBar.h"
#include "tests/app/AppFixture.h"
#include "tests/support/PointerDrag.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace vy;
using namespace vy::test;

using UserGuide = AppFixture;

TEST_F(UserGuide, OneWindowWithTheReadOnlyGuideFillingIt)
{
    mApp->MenuBar().Dispatch(QStringLiteral("HelpTheVoyentEffectHelp"), nullptr);
    HelpWindow* help = HelpWindow::Instance();
    mApp->MenuBar().Dispatch(QStringLiteral("HelpTheVoyentEffectHelp"), nullptr);
    EXPECT_EQ(HelpWindow::Instance(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Voyent Effect User Guide"));

    const QString text = help->GuideField()->toPlainText();
    EXPECT_EQ(text, HelpWindow::GuideText());
    EXPECT_EQ(text.split(QStringLiteral("\n\n")).size(), 12);
    for (QChar c : text)
        ASSERT_LT(c.unicode(), 128) << "the guide is plain ASCII";

    // Typing changes nothing.
    help->GuideField()->setFocus();
    QTest::keyClicks(help->GuideField(), QStringLiteral("xyz"));
    EXPECT_EQ(help->GuideField()->toPlainText(), text);

    help->resize(64, 64);
    EXPECT_EQ(help->GuideField()->geometry(), QRect(0, -1, help->width(), help->height() + 1));
    help->close();
}

// A drag from the guide ends when its button is let go, also one whose first
// step already leaves the field, after which Qt 6.4's text fields keep their
// press on and start another drag from it about 100 ms later: a word of the
// first line dragged up out of the guide and let go over another window
// leaves the field without a press, the pointer free, the guide as it was and
// the word still selected. The drag runs only under an X server
// (test_app_guide_drag_x11).
TEST_F(UserGuide, ADragFromTheGuideEndsWhenItsButtonIsLetGo)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "Drags with the pointer run only under an X server.";
    ASSERT_TRUE(HaveXdotool()) << "xdotool is needed (scripts/deps.sh installs it)";
    mApp->MenuBar().Dispatch(QStringLiteral("HelpTheVoyentEffectHelp"), nullptr);
    HelpWindow* help = HelpWindow::Instance();
    help->move(300, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    // Another window, above the guide's, that takes no drops.
    QWidget other;
    other.setGeometry(300, 150, 600, 150);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    QPlainTextEdit* field = help->GuideField();
    QWidget* viewport = field->viewport();
    const QString text = field->toPlainText();
    const int word = int(text.indexOf(' '));
    QTextCursor selection = field->textCursor();
    selection.setPosition(0);
    selection.setPosition(word, QTextCursor::KeepAnchor);
    field->setTextCursor(selection);
    QTextCursor middle = selection;
    middle.setPosition(word / 2);
    const QPoint from = viewport->mapToGlobal(field->cursorRect(middle).center());
    const QPoint up(from.x(), other.geometry().center().y());
    const FieldDrags drags(viewport);

    PointerGesture gesture;
    gesture.Then(MoveTo(from))
        .Then({ "mousedown", "1" })
        .Then(
            MoveTo(up), [&] { return drags.mStarted == 1; }, "drag from the guide")
        .Then(
            { "mouseup", "1" }, [&] { return drags.mEnded == 1; }, "end of the drag");
    ASSERT_EQ(gesture.Run(20000).toStdString(), "");

    ExpectPressEndedWithTheDrag(field, up);
    EXPECT_EQ(drags.mStarted, 1);
    EXPECT_EQ(field->toPlainText(), text);
    EXPECT_EQ(field->textCursor().selectionStart(), 0);
    EXPECT_EQ(field->textCursor().selectionEnd(), word);
    help->close();
}
