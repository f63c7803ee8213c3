#include "editors/LabelEditor.h"

#include "controls/FieldDropGuard.h"
#include "controls/FocusReturn.h"
#include "editors/LabelEditorPlacement.h"
#include "editors/LabelTextEdit.h"
#include "model/MovieHost.h"
#include "model/Point.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "model/VYLabel.h"
#include "platform/UserMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vy {

namespace {

constexpr int kDesignedWidth = 394;
constexpr int kDesignedHeight = 64;
constexpr int kMinimumWidth = 370;
constexpr int kLargestWindow = 32000;
constexpr int kNoFocusDelayMs = 100;
constexpr int kSwatchSize = 18;
// Sizes the user may type into the size box.
constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 999;

const QString kSystemFont = QStringLiteral("System");

QPointer<LabelEditor>& CurrentEditor()
{
    static QPointer<LabelEditor> editor;
    return editor;
}

// The preview that shows the label, through its anchor point; nullptr when there is none.
PreviewHost* PreviewOf(const VYLabel& label)
{
    const std::shared_ptr<Point> anchor = label.mAnchorPoint.lock();
    return anchor ? anchor->GetMovieControl() : nullptr;
}

// The preview canvas that shows the label (a widget, as the program's canvas is).
QWidget* CanvasOf(const VYLabel& label)
{
    return dynamic_cast<QWidget*>(PreviewOf(label));
}

bool AnimationRuns(const VYLabel& label)
{
    const PreviewHost* canvas = PreviewOf(label);
    return canvas && canvas->mAnimationInProgress;
}

// The movie document that draws the label; nullptr when there is none.
std::shared_ptr<MovieHost> MovieOf(const VYLabel& label)
{
    const PreviewHost* canvas = PreviewOf(label);
    const ProjectHost* window = canvas ? canvas->GetProjectHost() : nullptr;
    return window ? window->GetMovieDocument() : nullptr;
}

// Labels break lines with CR; the text field with new paragraphs.
QString ToFieldText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(13), QChar(10));
    return LabelTextEdit::AsParagraphs(text);
}

QString ToLabelText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QChar(10), QChar(13));
    return VYLabel::WithLineBreaks(std::move(text));
}

// What the text field takes, for the messages that refuse more.
QString FieldBounds()
{
    return QStringLiteral("The label editor takes at most %1 characters in a line, %2 lines and %3 characters in all.")
        .arg(LabelTextEdit::kLongestLine)
        .arg(LabelTextEdit::kMostLines)
        .arg(LabelTextEdit::kMostCharacters);
}

// How far apart the text field lays its lines out in the font, as Qt's plain
// text layout does: a line's height is rounded up, where the font's line
// spacing is rounded to the nearest pixel, so it may be a pixel more.
int FieldLineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral("X"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    const qreal leading = line.leading() < 0 ? std::ceil(line.leading()) : 0;
    return std::max(QFontMetrics(font).lineSpacing(), int(std::ceil(line.height() + leading)));
}

QToolButton* MakeBevel(QWidget* parent, const QString& caption, const QString& help, bool toggle)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(help);
    button->setCheckable(toggle);
    button->setAutoRaise(false);
    // Clicking a button leaves the focus where it was (in the text field).
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

void LabelEditor::Install()
{
    VYLabel::SetLabelEditorFactory(
        [](const std::shared_ptr<VYLabel>& label) -> LabelEditorHost* { return new LabelEditor(label); });
}

LabelEditor* LabelEditor::Current()
{
    return CurrentEditor();
}

QPlainTextEdit* LabelEditor::LabelEdit() const
{
    return mLabelEdit;
}

LabelEditor::LabelEditor(const std::shared_ptr<VYLabel>& label)
    : QWidget(nullptr,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint)
    , mLabel(label)
{
    setObjectName(QStringLiteral("LabelEditor"));
    setWindowTitle(QString());
    resize(kDesignedWidth, kDesignedHeight);
    setMinimumSize(kMinimumWidth, kDesignedHeight);
    setMaximumSize(kLargestWindow, kLargestWindow);
    CurrentEditor() = this;

    CreateControls();
    Event_Open();

    connect(qApp, &QApplication::focusChanged, this, &LabelEditor::FocusChanged);
    // At quit it goes for good, and the label class forgets it at once.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        TellLabelClassClosed();
        deleteLater();
    });
    AssociateWithLabel(label);
}

LabelEditor::~LabelEditor()
{
    // The focus moves while the controls go, and the editor no longer follows it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    TellLabelClassClosed();
}

void LabelEditor::TellLabelClassClosed()
{
    if (mToldClosed)
        return;
    mToldClosed = true;
    if (CurrentEditor() == this)
        CurrentEditor() = nullptr;
    VYLabel::LabelEditorClosed();
}

void LabelEditor::CreateControls()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    mLabelEdit = new LabelTextEdit(this);
    mLabelEdit->setObjectName(QStringLiteral("LabelEdit"));
    mLabelEdit->SetInsertCheck([this] { return FieldTextCheck(); });
    mLabelEdit->SetBoundsMessage([](const QString& past) {
        return QStringLiteral("This change to the label cannot be made: its text would then have %1. %2")
            .arg(past, FieldBounds());
    });
    mLabelEdit->SetRefusalNotice([this](const QString& message) { ShowRefusal(message); });
    // A one-pixel border and margin, so the field is its lines plus 4 pixels high.
    mLabelEdit->setFrameStyle(QFrame::Box | QFrame::Plain);
    mLabelEdit->setLineWidth(1);
    mLabelEdit->document()->setDocumentMargin(1);
    mLabelEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mLabelEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mLabelEdit->setFont(system);
    QPalette palette = mLabelEdit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    mLabelEdit->setPalette(palette);
    mLabelEdit->installEventFilter(this);

    mFontPop = new QComboBox(this);
    mFontPop->setObjectName(QStringLiteral("FontPop"));
    mFontPop->setToolTip(QStringLiteral("Font"));
    FontPop_Open();

    mSizeCombo = new QComboBox(this);
    mSizeCombo->setObjectName(QStringLiteral("SizeCombo"));
    mSizeCombo->setToolTip(QStringLiteral("Size"));
    mSizeCombo->setEditable(true);
    mSizeCombo->setInsertPolicy(QComboBox::NoInsert);
    mSizeCombo->setCompleter(nullptr);
    mSizeCombo->setValidator(new QIntValidator(kSmallestSize, kLargestSize, mSizeCombo));
    mSizeCombo->addItems({ "9", "10", "11", "12", "13", "14", "18", "24", "36", "48", "64", "72", "96" });
    mSizeCombo->setCurrentIndex(0);
    mSizeCombo->installEventFilter(this);
    mSizeCombo->lineEdit()->installEventFilter(this);
    // A dropped number is taken only as a size the box takes.
    FieldDropGuard::SetNumberCheck(mSizeCombo->lineEdit(), FieldDropGuard::WholeNumberIn(kSmallestSize, kLargestSize));

    mColorButton = MakeBevel(this, QString(), QStringLiteral("Color"), false);
    mColorButton->setIconSize(QSize(kSwatchSize, kSwatchSize));
    SetFontColorButtonImage();

    mBoldButton = MakeBevel(this, QStringLiteral("B"), QStringLiteral("Bold"), true);
    QFont bold = system;
    bold.setBold(true);
    mBoldButton->setFont(bold);
    mItalicButton = MakeBevel(this, QStringLiteral("I"), QStringLiteral("Italic"), true);
    QFont italic = system;
    italic.setItalic(true);
    mItalicButton->setFont(italic);
    mUnderlineButton = MakeBevel(this, QStringLiteral("U"), QStringLiteral("Underline"), true);
    QFont underline = system;
    underline.setUnderline(true);
    mUnderlineButton->setFont(underline);

    mNoFocusTimer = new QTimer(this);
    mNoFocusTimer->setObjectName(QStringLiteral("NoFocusTimer"));
    mNoFocusTimer->setSingleShot(true);
    mNoFocusTimer->setInterval(kNoFocusDelayMs);

    mShowPointButton = MakeBevel(this, QString(QChar(0x2022)), QStringLiteral("Show Point"), true);
    mShowPointButton->setFont(bold);
    mShowPointButton->setChecked(true);
    mAddReturnButton = MakeBevel(this, QString(QChar(0x23CE)), QString(), false);
    QFont returnFont = system;
    returnFont.setPointSize(13);
    mAddReturnButton->setFont(returnFont);

    setTabOrder(mLabelEdit, mFontPop);
    setTabOrder(mFontPop, mSizeCombo);

    connect(mLabelEdit, &QPlainTextEdit::textChanged, this, &LabelEditor::LabelEdit_TextChange);
    connect(mFontPop, &QComboBox::currentIndexChanged, this, &LabelEditor::FontPop_Change);
    connect(mSizeCombo, &QComboBox::editTextChanged, this, &LabelEditor::SizeCombo_TextChanged);
    connect(mColorButton, &QToolButton::clicked, this, &LabelEditor::ColorButton_Action);
    // The toggles act on their state, whatever changed it: a click, the
    // toggle action of assistive technology (which emits no click) or the
    // program.
    connect(mBoldButton, &QToolButton::toggled, this, &LabelEditor::BoldButton_Action);
    connect(mItalicButton, &QToolButton::toggled, this, &LabelEditor::ItalicButton_Action);
    connect(mUnderlineButton, &QToolButton::toggled, this, &LabelEditor::UnderlineButton_Action);
    connect(mNoFocusTimer, &QTimer::timeout, this, &LabelEditor::NoFocusTimer_Action);
    connect(mShowPointButton, &QToolButton::toggled, this, &LabelEditor::ShowPointButton_Action);
    connect(mAddReturnButton, &QToolButton::clicked, this, &LabelEditor::AddReturnButton_Action);

    // Places every control for the designed width.
    resizeEvent(nullptr);
}

void LabelEditor::FontPop_Open()
{
    const QSignalBlocker quiet(mFontPop);
    mFontPop->addItem(kSystemFont);
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            mFontPop->addItem(family);
    }
    mFontPop->setCurrentIndex(0);
}

void LabelEditor::Event_Open()
{
    // The label's size as the preview shows it, until the load sets the nominal one.
    if (const std::shared_ptr<VYLabel> label = Label()) {
        QFont font = mLabelEdit->font();
        const int size = label->GetFontSize(true);
        font.setPixelSize(std::clamp(size > 0 ? size : VYLabel::kDefaultPixelSize, kSmallestSize, kLargestSize));
        mLabelEdit->setFont(font);
    }
    mLabelEdit->setFocus();
}

void LabelEditor::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // The text field follows all four edges, the font menu the left and right
    // ones, the other controls the right edge.
    const int dx = width() - kDesignedWidth;
    mLabelEdit->setGeometry(2, 26, 390 + dx, std::max(height() - 28, 0));
    mFontPop->setGeometry(2, 2, 187 + dx, 20);
    mSizeCombo->setGeometry(192 + dx, 2, 44, 20);
    mColorButton->setGeometry(240 + dx, 2, 22, 22);
    mBoldButton->setGeometry(266 + dx, 2, 22, 22);
    mItalicButton->setGeometry(292 + dx, 2, 22, 22);
    mUnderlineButton->setGeometry(318 + dx, 2, 22, 22);
    mShowPointButton->setGeometry(344 + dx, 2, 22, 22);
    mAddReturnButton->setGeometry(369 + dx, 2, 22, 22);
}

void LabelEditor::AssociateWithLabel(const std::shared_ptr<VYLabel>& label)
{
    // A text past the field's bounds (read from a project) would hold the
    // program while the field lays it out: the editor stays as it was. What
    // the field shows leaves out what a label cannot keep, which one read
    // from a file may hold (the label keeps it until its text is changed).
    const bool longLine = label && LabelTextEdit::HasLongLine(label->mText);
    const QString shown = label && !longLine ? LabelTextEdit::Keepable(ToFieldText(label->mText)) : QString();
    if (const QString past = longLine ? LabelTextEdit::LongLine() : LabelTextEdit::PastBounds(shown); !past.isEmpty()) {
        ShowRefusal(QStringLiteral("This label cannot be edited: its text has %1. %2").arg(past, FieldBounds()));
        return;
    }
    mInitialized = false;
    mLabel = label;
    if (!label) {
        mInitialized = true;
        return;
    }

    // Float over the project window that shows the label.
    if (QWidget* canvas = CanvasOf(*label)) {
        if (canvas->window() != parentWidget())
            setParent(canvas->window(), windowFlags());
    }

    const int row = FindFontIndex(label->mFont);
    mUnlistedFont = row < 0 ? label->mFont : QString();
    mFontPop->setPlaceholderText(mUnlistedFont);
    mFontPop->setCurrentIndex(row);
    mSizeCombo->setEditText(QString::number(label->GetFontSize(false)));
    mFontColor = label->mFontColor;
    SetFontColorButtonImage();
    mBoldButton->setChecked(label->mBold);
    mItalicButton->setChecked(label->mItalic);
    mUnderlineButton->setChecked(label->mUnderline);
    mShowPointButton->setChecked(label->mShowPoint);
    ApplyFieldFont();
    mLabelEdit->setFocus();
    mLabelEdit->setPlainText(shown);
    // From here the document's modified flag tells a changed text: undone
    // back to this state it is clear again.
    mLabelEdit->document()->setModified(false);
    mLoadedText = label->mText;
    mLabelEdit->selectAll();
    SetWindowPosition();
    // The text field has the focus now; a loss of focus from before the load
    // (the click on the label that led here) must not hide the editor.
    mFocusRect = mLabelEdit;
    mNoFocusTimer->stop();
    mInitialized = true;
}

int LabelEditor::FindFontIndex(const QString& name) const
{
    if (name.isEmpty())
        return 0;
    for (int i = 0; i < mFontPop->count(); ++i) {
        if (mFontPop->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LabelEditor::FontName() const
{
    return mFontPop->currentIndex() >= 0 ? mFontPop->currentText() : mUnlistedFont;
}

bool LabelEditor::SizeFromBox(int* size) const
{
    QString text = mSizeCombo->currentText();
    int position = 0;
    if (mSizeCombo->validator()->validate(text, position) != QValidator::Acceptable)
        return false;
    bool ok = false;
    *size = text.toInt(&ok);
    return ok;
}

QFont LabelEditor::ControlsFont() const
{
    const QString name = FontName();
    // A font that is not installed falls back to a similar one; its name is kept.
    QFont font = name.isEmpty() || name.compare(kSystemFont, Qt::CaseInsensitive) == 0
        ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
        : QFont(name);
    int size = 0;
    if (!SizeFromBox(&size)) {
        const std::shared_ptr<VYLabel> label = Label();
        size = label ? label->GetFontSize(false) : 0;
    }
    font.setPixelSize(std::clamp(size > 0 ? size : VYLabel::kDefaultPixelSize, kSmallestSize, kLargestSize));
    font.setBold(mBoldButton->isChecked());
    font.setItalic(mItalicButton->isChecked());
    font.setUnderline(mUnderlineButton->isChecked());
    return font;
}

void LabelEditor::ApplyFieldFont()
{
    mLabelEdit->setFont(ControlsFont());
}

QString LabelEditor::FieldText() const
{
    return ToLabelText(mLabelEdit->Text());
}

std::function<QString(const QString& fieldText)> LabelEditor::FieldTextCheck()
{
    const std::shared_ptr<VYLabel> label = Label();
    const std::shared_ptr<MovieHost> movie = label && mInitialized ? MovieOf(*label) : nullptr;
    if (!movie || AnimationRuns(*label))
        return {};
    // The label is held while it is measured.
    return [label, refusal = movie->MakeLabelTextCheck(*label)](
               const QString& fieldText) { return refusal(ToLabelText(fieldText)); };
}

void LabelEditor::ShowRefusal(const QString& message)
{
    mInMessage = true;
    ShowUserMessage(message);
    mInMessage = false;
    mLabelEdit->setFocus();
}

void LabelEditor::UpdateLabel()
{
    if (!mInitialized)
        return;
    const std::shared_ptr<VYLabel> label = Label();
    if (!label)
        return;
    if (AnimationRuns(*label)) {
        // A playback or export draws from the model: the change is refused,
        // and the controls show the label as it is once this change is handled.
        QApplication::beep();
        QTimer::singleShot(0, this, [this, refused = mLabel] {
            if (const std::shared_ptr<VYLabel> shown = refused.lock(); shown && shown == Label())
                AssociateWithLabel(shown);
        });
        return;
    }
    // Counted before the change: the rest of the project once, and the label
    // as it is; then the label as it is changed, in its new style.
    const std::shared_ptr<MovieHost> movie = MovieOf(*label);
    const MovieHost::LabelTextCheck refusalOf = movie ? movie->MakeLabelTextCheck(*label) : nullptr;
    const VYLabel& was = *label;
    const auto restore
        = [label, text = was.mText, font = was.mFont, size = was.GetFontSize(false), color = was.mFontColor,
              bold = was.mBold, italic = was.mItalic, underline = was.mUnderline, showPoint = was.mShowPoint] {
              label->mText = text;
              label->mFont = font;
              label->SetFontSize(size);
              label->mFontColor = color;
              label->mBold = bold;
              label->mItalic = italic;
              label->mUnderline = underline;
              label->mShowPoint = showPoint;
          };
    // The label keeps its own text while the field's is as it was loaded (a
    // change of style, or every change undone); once the text is changed,
    // it holds the field's, which leaves out what a label cannot keep, and
    // the user is told. A text typed back to what the field showed is still
    // a changed one: what was left out stays out.
    const bool loadedText = !mLabelEdit->document()->isModified();
    const bool leftOut = !loadedText && LabelTextEdit::Keepable(was.mText).size() < was.mText.size();
    label->mText = loadedText ? mLoadedText : FieldText();
    label->mFont = FontName();
    int size = 0;
    label->SetFontSize(SizeFromBox(&size) ? size : label->GetFontSize(false));
    label->mFontColor = mFontColor;
    label->mBold = mBoldButton->isChecked();
    label->mItalic = mItalicButton->isChecked();
    label->mUnderline = mUnderlineButton->isChecked();
    label->mShowPoint = mShowPointButton->isChecked();
    if (const QString refusal = refusalOf ? refusalOf(label->mText) : QString(); !refusal.isEmpty()) {
        // Too much to draw: the label stays as it was, and so do the controls
        // once this change is handled.
        restore();
        ShowRefusal(refusal);
        QTimer::singleShot(0, this, [this, refused = mLabel] {
            if (const std::shared_ptr<VYLabel> shown = refused.lock(); shown && shown == Label())
                AssociateWithLabel(shown);
        });
        return;
    }
    label->Update();
    SetDirtyFlag();
    if (leftOut)
        mLabelEdit->TellLeftOut();
}

void LabelEditor::SetDirtyFlag()
{
    const std::shared_ptr<VYLabel> label = Label();
    PreviewHost* canvas = label ? PreviewOf(*label) : nullptr;
    if (ProjectHost* window = canvas ? canvas->GetProjectHost() : nullptr)
        window->SetDirtyFlag(true);
}

void LabelEditor::SetFontColorButtonImage()
{
    QPixmap swatch(kSwatchSize, kSwatchSize);
    swatch.fill(mFontColor);
    mColorButton->setIcon(QIcon(swatch));
}

void LabelEditor::SetWindowPosition()
{
    const int lines = LabelEditorPlacement::CountLines(FieldText());
    const int textHeight = LabelEditorPlacement::WindowHeight(FieldLineHeight(ControlsFont()), lines);
    QList<LabelEditorPlacement::Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({ screen->geometry(), screen->availableGeometry() });

    // A text of many lines would make a window taller than the screen (and
    // than the window system allows): the field scrolls instead.
    QRect place(geometry().topLeft(), QSize(width(), textHeight));
    place.setHeight(LabelEditorPlacement::LargestHeight(place, screens));
    const std::shared_ptr<VYLabel> label = Label();
    if (QWidget* canvas = label ? CanvasOf(*label) : nullptr) {
        const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
        place = LabelEditorPlacement::Place(
            label->GetBoxLeft() + origin.x(), label->GetBoxTop() + origin.y(), width(), textHeight, screens);
    }
    setMinimumHeight(place.height());
    setMaximumHeight(place.height());
    setGeometry(place);
    show();
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

void LabelEditor::UpdateForLineCount()
{
    // The count seen last belongs to the run, not to a label or an editor.
    static int oldLineCount = 1;
    const int lines = LabelEditorPlacement::CountLines(FieldText());
    if (lines != oldLineCount) {
        SetWindowPosition();
        mLabelEdit->verticalScrollBar()->setValue(0);
    }
    oldLineCount = lines;
}

bool LabelEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == mLabelEdit && LabelEdit_KeyDown(key->key(), key->modifiers()))
            return true;
        if ((watched == mSizeCombo || watched == mSizeCombo->lineEdit()) && SizeCombo_KeyDown(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool LabelEditor::LabelEdit_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt (the Option key) or Ctrl types the character instead of acting.
    const bool modifier = modifiers & (Qt::AltModifier | Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Tab:
        if (modifier)
            mLabelEdit->InsertChecked(QStringLiteral("\t"));
        else
            mSizeCombo->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifier)
            mLabelEdit->InsertChecked(QStringLiteral("\n"));
        else
            hide();
        return true;
    default:
        return false;
    }
}

bool LabelEditor::SizeCombo_KeyDown(int key)
{
    if (key != Qt::Key_Tab)
        return false;
    mLabelEdit->setFocus(Qt::TabFocusReason);
    return true;
}

void LabelEditor::LabelEdit_TextChange()
{
    UpdateForLineCount();
    UpdateLabel();
}

void LabelEditor::FontPop_Change()
{
    ApplyFieldFont();
    UpdateLabel();
    SetWindowPosition();
}

void LabelEditor::SizeCombo_TextChanged()
{
    // Text that is not yet a size (an empty box while typing) writes nothing.
    int size = 0;
    if (!SizeFromBox(&size))
        return;
    ApplyFieldFont();
    UpdateLabel();
    SetWindowPosition();
}

void LabelEditor::ColorButton_Action()
{
    mInColorPicker = true;
    const QString prompt = QStringLiteral("Select a font color");
    QColor color = mFontColor;
    const bool chosen = ColorPickerControl::ChooseColor(this, prompt, &color);
    if (chosen) {
        mFontColor = QColor(color.rgb()); // 24-bit: the dialog's alpha is not kept
        SetFontColorButtonImage();
    }
    mInColorPicker = false;
    mLabelEdit->setFocus();
    // Written also after a cancelled dialog.
    UpdateLabel();
}

void LabelEditor::BoldButton_Action()
{
    StyleButton_Action();
}

void LabelEditor::ItalicButton_Action()
{
    StyleButton_Action();
}

void LabelEditor::UnderlineButton_Action()
{
    StyleButton_Action();
}

void LabelEditor::StyleButton_Action()
{
    // A label being loaded sets the checks; the load styles the field and
    // places the window itself, once.
    if (!mInitialized)
        return;
    ApplyFieldFont();
    UpdateLabel();
    SetWindowPosition();
}

void LabelEditor::ShowPointButton_Action()
{
    UpdateLabel();
}

void LabelEditor::AddReturnButton_Action()
{
    if (!mLabelEdit->InsertChecked(QStringLiteral("\n")))
        return;
    UpdateForLineCount();
    UpdateLabel();
}

bool LabelEditor::IsOwnWidget(const QWidget* widget) const
{
    // Also the font menu's list and the colour dialog, which are windows of their own.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

void LabelEditor::FocusChanged(QWidget* old, QWidget* now)
{
    if (now && IsOwnWidget(now)) {
        mFocusRect = now;
        return;
    }
    if (old && IsOwnWidget(old)) {
        mFocusRect = nullptr;
        SetNoFocusTimer();
    }
}

void LabelEditor::SetNoFocusTimer()
{
    if (!mInColorPicker && !mInMessage)
        mNoFocusTimer->start();
}

void LabelEditor::NoFocusTimer_Action()
{
    HideIfNoFocus();
}

void LabelEditor::HideIfNoFocus()
{
    // A message over the editor that has just closed gave the keys back
    // here, and the window system has not made the editor active yet: the
    // focus is on its way back, also when the message came from elsewhere.
    if (NoFocusInWindow() && !mInColorPicker && !mInMessage && FocusReturn::UserWindow() != this)
        hide();
}

bool LabelEditor::NoFocusInWindow() const
{
    return mFocusRect.isNull();
}

void LabelEditor::closeEvent(QCloseEvent* event)
{
    // Closed by the user: only hidden, so the next edit shows this editor
    // again with the width the user gave it.
    event->ignore();
    hide();
}

} // namespace vy
