#include "app/MainMenuBar.h"
#include "editors/LabelEditor.h"
#include "model/VYLabel.h"
#include "tests/app/LabelWindowFixture.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace vy;

namespace {

class LabelStyleButtons : public test::LabelWindowFixture
{
};

} // namespace

// B, I, U and Show Point of the label editor on a real project window act on
// their check, whatever changed it: a click, the toggle action that assistive
// technology (AT-SPI) invokes, which emits no click, or the program. Each way
// turns the style on and off again: the label, the field's font and what File
// > Save writes follow the check, and the project is marked changed. Loading
// another label into the editor sets the checks without writing into either
// label or marking the project changed.
TEST_F(LabelStyleButtons, BIUAndShowPointActOnTheirCheckHoweverItChanges)
{
    const struct
    {
        const char* name;
        std::function<QToolButton*(LabelEditor*)> button;
        std::function<bool(const VYLabel&)> flag;
        // The field's font shows it; null for Show Point.
        std::function<bool(const QFont&)> shown;
    } buttons[] = {
        { "B", &LabelEditor::BoldButton, [](const VYLabel& l) { return l.mBold; },
            [](const QFont& f) { return f.bold(); } },
        { "I", &LabelEditor::ItalicButton, [](const VYLabel& l) { return l.mItalic; },
            [](const QFont& f) { return f.italic(); } },
        { "U", &LabelEditor::UnderlineButton, [](const VYLabel& l) { return l.mUnderline; },
            [](const QFont& f) { return f.underline(); } },
        { "Show Point", &LabelEditor::ShowPointButton, [](const VYLabel& l) { return l.mShowPoint; }, nullptr },
    };

    enum class Way { Click, AccessibleToggle, SetChecked };
    const struct
    {
        const char* name;
        Way way;
    } ways[] = {
        { "a click", Way::Click },
        { "the accessible toggle action", Way::AccessibleToggle },
        { "set by the program", Way::SetChecked },
    };

    const auto change = [](QToolButton* button, Way way) {
        switch (way) {
        case Way::Click:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Way::AccessibleToggle: {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(face);
            QAccessibleActionInterface* actions = face->actionInterface();
            ASSERT_TRUE(actions);
            ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
                << actions->actionNames().join(", ").toStdString();
            actions->doAction(QAccessibleActionInterface::toggleAction());
            break;
        }
        case Way::SetChecked:
            button->setChecked(!button->isChecked());
            break;
        }
    };

    for (const auto& b : buttons) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(b.name) + " changed by " + way.name);
            const QString package = Package("Denver");
            mApp->HandleOpen(package);
            ASSERT_FALSE(mApp->MainWindows().isEmpty());
            MainWindow* window = Real(mApp->MainWindows().last());
            ASSERT_EQ(window->GetProjectFolder(), package);
            const std::shared_ptr<VYLabel> denver = Denver(window);
            const std::shared_ptr<VYLabel> detroit = LabelAt(window, 660, 120);
            ASSERT_TRUE(denver);
            ASSERT_TRUE(detroit);
            ASSERT_EQ(detroit->mText, QStringLiteral("Detroit"));
            const bool initial = b.flag(*denver);
            // Loading Detroit after the change sets the check back.
            ASSERT_EQ(b.flag(*detroit), initial);

            LabelEditor* editor = ClickOn(window, denver);
            ASSERT_TRUE(editor);
            QToolButton* button = b.button(editor);
            EXPECT_EQ(button->isChecked(), initial);
            EXPECT_FALSE(window->GetDirtyFlag());

            for (const bool on : { !initial, initial }) {
                SCOPED_TRACE(on ? "checked" : "unchecked");
                change(button, way.way);
                EXPECT_EQ(button->isChecked(), on);
                EXPECT_EQ(b.flag(*denver), on);
                if (b.shown) {
                    EXPECT_EQ(b.shown(editor->LabelEdit()->font()), on);
                }
                EXPECT_EQ(denver->mText, QStringLiteral("Denver"));
                EXPECT_TRUE(window->GetDirtyFlag());

                ASSERT_TRUE(mApp->MenuBar().Dispatch(QStringLiteral("FileSave"), window));
                EXPECT_EQ(mMessages, QStringList());
                EXPECT_FALSE(window->GetDirtyFlag());
                const std::unique_ptr<VYLabel> saved = SavedDenverLabel(package, denver->mAnchorPoint.lock());
                ASSERT_TRUE(saved);
                EXPECT_EQ(b.flag(*saved), on);
                EXPECT_EQ(saved->mText, QStringLiteral("Denver"));

                // Another label loaded (of the other trip, as the click on
                // it or Return on its point loads it), then this one again:
                // the program sets the check each time, and nothing is
                // written.
                const bool detroitBold = detroit->mBold;
                const bool detroitItalic = detroit->mItalic;
                const bool detroitUnderline = detroit->mUnderline;
                const bool detroitShowPoint = detroit->mShowPoint;
                detroit->Edit();
                ASSERT_EQ(LabelEditor::Current(), editor);
                ASSERT_EQ(editor->Label(), detroit);
                EXPECT_EQ(button->isChecked(), initial);
                EXPECT_EQ(detroit->mText, QStringLiteral("Detroit"));
                EXPECT_EQ(detroit->mBold, detroitBold);
                EXPECT_EQ(detroit->mItalic, detroitItalic);
                EXPECT_EQ(detroit->mUnderline, detroitUnderline);
                EXPECT_EQ(detroit->mShowPoint, detroitShowPoint);
                ASSERT_EQ(ClickOn(window, denver), editor);
                EXPECT_EQ(button->isChecked(), on);
                EXPECT_EQ(b.flag(*denver), on);
                EXPECT_FALSE(window->GetDirtyFlag());
            }

            if (LabelEditor* shown = LabelEditor::Current())
                shown->close();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mMessages.clear();
        }
    }
}
