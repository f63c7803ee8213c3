#include "app/HelpWindow.h"
#include "app/MainMenuBar.h"
#include "tests/app/AppFixture.h"

#include <QPlainTextEdit>
#include <QTest>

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
