#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace vy {

// The label editor's text field. A text pasted, dropped, typed or inserted
// into it is measured with the whole text the field would then hold, and
// left out when past the field's bounds (those who set a handler are told
// why): before the field lays it out, which for a long text takes far
// longer than a key may wait. A paste or drop is first offered to a check
// too, since a text of many megabytes takes as much memory to lay out as to
// draw. The field holds plain text whose lines are its paragraphs: a line
// separator that comes in becomes a paragraph break.
class LabelTextEdit : public QPlainTextEdit
{
public:
    // The most the field takes: it lays out and paints a text within all
    // three in well under a tenth of a second at any size and style, with
    // the costliest scripts (bench/LabelFieldBench). A line's layout grows
    // with the square of its length when it wraps at characters.
    static constexpr int kLongestLine = 400;
    static constexpr int kMostLines = 2000;
    static constexpr int kMostCharacters = 10000;
    // The most bytes of a Markdown source that are read to see what it shows.
    static constexpr int kLongestMarkdown = 4 * kMostCharacters;

    // What of the text lies past the bounds, in words ("more than 400
    // characters in a line"); empty when nothing does. Lines end where the
    // field starts a paragraph: at CR, LF, CR LF, the paragraph and line
    // separators and the frame marks U+FDD0 and U+FDD1.
    static QString PastBounds(const QString& text);

    // The text with its line separators made paragraph breaks, as the field
    // holds it: the lines of one paragraph are laid out together, at the
    // cost of one line as long as all of them.
    static QString AsParagraphs(QString text);

    // True when the field may take the pasted or dropped text.
    using InsertCheck = std::function<bool(const QString& wholeText)>;
    // Told, with PastBounds, why a text was left out.
    using BoundsRefusal = std::function<void(const QString& past)>;

    explicit LabelTextEdit(QWidget* parent = nullptr);
    void SetInsertCheck(InsertCheck check) { mInsertCheck = std::move(check); }
    void SetBoundsRefusal(BoundsRefusal refusal) { mBoundsRefusal = std::move(refusal); }

    // Puts the text in place of the selection, as typing it would, when the
    // result is within the bounds; true when it was put.
    bool InsertChecked(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The text a paste or drop of source puts into the field, as Qt's text
    // control reads it for a plain text field: the plain text of the
    // Markdown when that comes first, else the plain text (rich text is not
    // taken). Its line separators are left as they are: they end lines as
    // the paragraph breaks they become do.
    static QString TextOf(const QMimeData& source);

    // Whether the field may hold whole: offered to the check first when pasted.
    bool MayHold(const QString& whole, bool pasted);
    // Whether the field may hold its text with the selection replaced by text.
    bool MayInsert(const QString& text, bool pasted);

    InsertCheck mInsertCheck;
    BoundsRefusal mBoundsRefusal;
};

} // namespace vy
