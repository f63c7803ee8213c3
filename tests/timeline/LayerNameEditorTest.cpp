/*
 * Tests LayerNameEditor on its own, in a plain window beside a second QLineEdit that can take the
 * focus away. Open() binds the field to a layer with SetLayer and shows it with StartEdit. The
 * tests then drive keys, focus changes and menus, and watch the layer's mName, the field's
 * visibility and the EditCommitted signal. The rules checked: Return and Enter commit once, Escape
 * does nothing, losing the focus or the opening of another menu commits, the field's own context
 * menu does not, and the text is stored exactly as typed.
 */
#include "timeline/LayerNameEditor.h"

#include "model/Layer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace vy;

namespace {

class LayerNameEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow.resize(300, 100);
        mField = new LayerNameEditor(&mWindow);
        mOther = new QLineEdit(&mWindow);
        mOther->setGeometry(10, 60, 100, 22);
        mWindow.show();
        QApplication::setActiveWindow(&mWindow);
        // hasFocus() and the commit on losing the focus depend on an active window, so the test
        // stops if it never activates.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mWindow));
        // A layer with an empty movie host, which is enough for naming.
        mLayer = std::make_shared<Layer>(std::weak_ptr<MovieHost>(), QStringLiteral("Coast"));
        // The same size the timeline column gives the field over a row.
        mField->setGeometry(22, 10, 98, 18);
    }

    void Open()
    {
        // SetLayer must come first: StartEdit shows that layer's name, and a later commit stores
        // into that layer.
        mField->SetLayer(mLayer);
        mField->StartEdit();
    }

    QWidget mWindow;
    LayerNameEditor* mField = nullptr;
    // A second focus target, so the tests can make the field lose the focus.
    QLineEdit* mOther = nullptr;
    std::shared_ptr<Layer> mLayer;
};

} // namespace

TEST_F(LayerNameEditorTest, StartShowsTheNameSelectedWithTheFocus)
{
    EXPECT_FALSE(mField->isVisible());
    Open();
    EXPECT_TRUE(mField->isVisible());
    EXPECT_EQ(mField->text(), "Coast");
    EXPECT_EQ(mField->selectedText(), "Coast");
    EXPECT_TRUE(mField->font().bold());
    EXPECT_TRUE(mField->hasFocus());
}

TEST_F(LayerNameEditorTest, ReturnAndEnterCommitWithoutTypingALineBreak)
{
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        Open();
        // A fresh spy for each key, so the count covers only this pass.
        QSignalSpy committed(mField, &LayerNameEditor::EditCommitted);
        QTest::keyClicks(mField, "Bay");
        QTest::keyClick(mField, key);
        EXPECT_EQ(mLayer->mName, "Bay");
        EXPECT_FALSE(mField->isVisible());
        EXPECT_EQ(committed.count(), 1) << "one commit, although hiding took the focus";
        EXPECT_FALSE(mField->EditedLayer());
        // The name is reset so both keys start from "Coast".
        mLayer->mName = "Coast";
    }
}

TEST_F(LayerNameEditorTest, EscapeDoesNotCancelAndLosingTheFocusCommits)
{
    Open();
    QTest::keyClicks(mField, "Harbour");
    // Escape neither cancels nor commits: the field stays open and the layer keeps its old name.
    QTest::keyClick(mField, Qt::Key_Escape);
    EXPECT_TRUE(mField->isVisible());
    EXPECT_EQ(mLayer->mName, "Coast");
    // Moving the focus to the other line edit commits the typed text and hides the field.
    mOther->setFocus();
    EXPECT_EQ(mLayer->mName, "Harbour");
    EXPECT_FALSE(mField->isVisible());
}

TEST_F(LayerNameEditorTest, NamesAreStoredExactlyAsTyped)
{
    // An empty name and surrounding spaces are kept as they are, with no trimming and no fallback
    // name.
    for (const QString& typed : { QString(), QStringLiteral("  spaced  "), QStringLiteral("Coast") }) {
        Open();
        mField->setText(typed);
        mField->CommitEdit();
        EXPECT_EQ(mLayer->mName, typed);
    }
}

TEST_F(LayerNameEditorTest, ACommitWithoutAnOpenEditStillReportsAndStoresNothing)
{
    QSignalSpy committed(mField, &LayerNameEditor::EditCommitted);
    // With no layer bound, a commit still emits EditCommitted but stores nothing.
    mField->CommitEdit();
    EXPECT_EQ(committed.count(), 1);
    Open();
    mField->setText("Once");
    mField->CommitEdit();
    mLayer->mName = "Changed since";
    // The first commit released the layer, so this one emits but cannot overwrite the name set
    // since.
    mField->CommitEdit();
    EXPECT_EQ(mLayer->mName, "Changed since") << "a second commit stores nothing";
    EXPECT_EQ(committed.count(), 3);
    // The last commit had no layer, so it reports no rename.
    EXPECT_FALSE(mField->LastCommitRenamed());
}

TEST_F(LayerNameEditorTest, ALayerThatIsGoneTakesNoName)
{
    Open();
    mField->setText("Lost");
    // Drops the test's only handle on the layer. The commit that follows must still close the
    // field.
    mLayer.reset();
    mField->CommitEdit();
    EXPECT_FALSE(mField->isVisible());
}

TEST_F(LayerNameEditorTest, TheContextMenuKeepsTheEditOpenAndItsPasteLandsInTheName)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Harbour"));
    Open();
    QSignalSpy committed(mField, &LayerNameEditor::EditCommitted);
    // The field's own context menu, as a right click opens it.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), mField->mapToGlobal(QPoint(5, 5)));
    // Sent synchronously, as a right click would deliver it.
    QCoreApplication::sendEvent(mField, &menuEvent);
    // Waits until the menu has become the active popup.
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_TRUE(mField->isVisible()) << "the menu does not end the edit";
    EXPECT_EQ(mField->EditedLayer(), mLayer);
    EXPECT_EQ(committed.count(), 0);

    // Paste from it.
    QAction* paste = nullptr;
    // The paste action is found by its visible text, with any mnemonic ampersand removed.
    for (QAction* action : menu->actions())
        if (action->text().remove('&').startsWith(QStringLiteral("Paste")))
            paste = action;
    ASSERT_TRUE(paste);
    paste->trigger();
    // Once the menu closes, the edit must still be open and uncommitted, with the pasted text in
    // the field.
    menu->close();
    // The focus comes back to the field once the menu has gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget() && mField->hasFocus(); }));
    EXPECT_TRUE(mField->isVisible());
    EXPECT_EQ(mField->text(), "Harbour"); // the selected name replaced
    EXPECT_EQ(committed.count(), 0);
    // Only Return commits, storing the pasted name.
    QTest::keyClick(mField, Qt::Key_Return);
    EXPECT_EQ(mLayer->mName, "Harbour");
    EXPECT_EQ(committed.count(), 1);
}

TEST_F(LayerNameEditorTest, AnyOtherMenuOpeningStoresTheTypedName)
{
    // A menu of the window (File, say) may go on to save or close: the name
    // typed so far must be stored before it.
    Open();
    QTest::keyClicks(mField, "Harbour");
    QSignalSpy committed(mField, &LayerNameEditor::EditCommitted);
    // A menu unrelated to the field, owned by the window.
    QMenu fileMenu(&mWindow);
    fileMenu.addAction(QStringLiteral("Save"));
    fileMenu.popup(mWindow.mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &fileMenu; }));
    // The commit may come only after the popup opens, so the test waits for it, then checks there
    // was exactly one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return committed.count() > 0; }));
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(mLayer->mName, "Harbour");
    EXPECT_FALSE(mField->isVisible());
    fileMenu.close();
}
