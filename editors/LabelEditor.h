#pragma once

#include "controls/ColorPickerControl.h"
#include "model/LabelEditorHost.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QPlainTextEdit;
class QTimer;
class QToolButton;

namespace vy {

class LabelTextEdit;
class VYLabel;

// The small floating window that edits one map label in place, just above
// the label's box on the preview: its text, font, size, colour, bold, italic,
// underline and show-point flag. Every change is written into the label at
// once, the preview redrawn and the project marked changed; there is no OK.
//
// There is at most one, shared by all labels of all project windows:
// VYLabel::Edit makes it through the factory that Install registers, and
// reuses it (hidden, then shown above the next label). Closing its window
// only hides it; it goes with the project window it floats over, or at quit,
// and then tells VYLabel::LabelEditorClosed, so the next Edit makes a new
// one. It hides itself on Return or Enter and shortly after none of its
// controls has the focus. While the label's preview plays or exports, changes
// are refused with a beep and the controls show the label as it is.
//
// The label's preview canvas (the PreviewHost of its point) is expected to
// be a QWidget: the editor finds its place on the screen through it and
// floats over that canvas's window.
class LabelEditor : public QWidget, public LabelEditorHost
{
    Q_OBJECT

public:
    // Registers the editor with the label class; the program calls it once at start-up.
    static void Install();
    // The editor in use; nullptr before the first edit and after it closed.
    static LabelEditor* Current();

    // Builds the window and its controls, then loads the label and shows itself.
    explicit LabelEditor(const std::shared_ptr<VYLabel>& label);
    ~LabelEditor() override;

    // Loads the label with write-back off, gives the text field the focus with
    // all its text selected, and shows the window above the label.
    void AssociateWithLabel(const std::shared_ptr<VYLabel>& label) override;
    // Marks the label's project window changed.
    void SetDirtyFlag();
    // Repaints the colour button's swatch from mFontColor.
    void SetFontColorButtonImage();
    // Re-places the window when the number of text lines changed.
    void UpdateForLineCount();

    std::shared_ptr<VYLabel> Label() const { return mLabel.lock(); }

    // The colour being edited (the swatch shows it).
    QColor mFontColor = Qt::black;
    // While the colour dialog is up the editor never hides.
    bool mInColorPicker = false;
    // The editor's control that has the keyboard focus; nullptr when none has.
    QPointer<QWidget> mFocusRect;
    // False while the controls are loaded from a label: nothing is written back.
    bool mInitialized = false;

    // Controls, reached by name.
    QPlainTextEdit* LabelEdit() const;
    QComboBox* FontPop() const { return mFontPop; }
    QComboBox* SizeCombo() const { return mSizeCombo; }
    QToolButton* ColorButton() const { return mColorButton; }
    QToolButton* BoldButton() const { return mBoldButton; }
    QToolButton* ItalicButton() const { return mItalicButton; }
    QToolButton* UnderlineButton() const { return mUnderlineButton; }
    QToolButton* ShowPointButton() const { return mShowPointButton; }
    QToolButton* AddReturnButton() const { return mAddReturnButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FontPop_Open();
    void Event_Open();

    bool LabelEdit_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void LabelEdit_TextChange();
    void FontPop_Change();
    bool SizeCombo_KeyDown(int key);
    void SizeCombo_TextChanged();
    void ColorButton_Action();
    void BoldButton_Action();
    void ItalicButton_Action();
    void UnderlineButton_Action();
    // The field's style, the label and the window's place after B, I or U.
    void StyleButton_Action();
    void NoFocusTimer_Action();
    void ShowPointButton_Action();
    void AddReturnButton_Action();
    void FocusChanged(QWidget* old, QWidget* now);

    // Writes every control's value into the label (only while mInitialized).
    void UpdateLabel();
    // Sizes the window to the text and places it above the label; shows it.
    void SetWindowPosition();
    // The first font menu row of that name, letter case ignored; 0 for an
    // empty name; -1 when none matches.
    int FindFontIndex(const QString& name) const;
    void SetNoFocusTimer();
    void HideIfNoFocus();
    bool NoFocusInWindow() const;

    // The font named in the menu (or kept from the label when not installed).
    QString FontName() const;
    // The size box's number when it holds a valid size.
    bool SizeFromBox(int* size) const;
    // The text style the controls describe, as the label would draw it unscaled.
    QFont ControlsFont() const;
    void ApplyFieldFont();
    // The field's text with CR line breaks, as labels keep it.
    QString FieldText() const;
    // Why the label may not take each field's text it is asked about, with
    // CR line breaks, in the style the controls show: its frames would then
    // need more memory than allowed (empty when it may). For the texts the
    // field may take in turn (a paste, a drag at each place it moves to):
    // the rest of the project is counted once, as it is made. Empty where
    // nothing is counted (no project, or while it plays).
    std::function<QString(const QString& fieldText)> FieldTextCheck();
    // Shows the message without hiding the editor for the loss of focus.
    void ShowRefusal(const QString& message);
    bool IsOwnWidget(const QWidget* widget) const;
    void TellLabelClassClosed();

    std::weak_ptr<VYLabel> mLabel;
    // A label's font that is not installed: shown and written back unchanged
    // until the user picks another font.
    QString mUnlistedFont;
    bool mToldClosed = false;
    // The label's text as it was loaded: the field leaves out what a label
    // cannot keep, which the label keeps until its text is changed (and
    // again once every change is undone).
    QString mLoadedText;
    // While a message is up the editor never hides.
    bool mInMessage = false;

    LabelTextEdit* mLabelEdit = nullptr;
    QComboBox* mFontPop = nullptr;
    QComboBox* mSizeCombo = nullptr;
    QToolButton* mColorButton = nullptr;
    QToolButton* mBoldButton = nullptr;
    QToolButton* mItalicButton = nullptr;
    QToolButton* mUnderlineButton = nullptr;
    QTimer* mNoFocusTimer = nullptr;
    QToolButton* mShowPointButton = nullptr;
    QToolButton* mAddReturnButton = nullptr;
};

} // namespace vy
