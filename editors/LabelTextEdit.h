#pragma once

#include "controls/PlainTextField.h"

#include <QMimeData>
#include <functional>

namespace vy {

// The label editor's text field. A text pasted, dropped, typed or inserted
// into it is measured with the whole text the field would then hold, and
// left out when past the field's bounds (those who set a handler are told
// why): before the field lays it out, which for a long text takes far
// longer than a key may wait. A paste or drop is first offered to a check
// too, since a text of many megabytes takes as much memory to lay out as to
// draw; where there is none, one with a line past the bounds is refused
// before it is read whole. The field holds plain text whose lines are its paragraphs: a line
// separator that comes in becomes a paragraph break. Characters a label
// cannot keep as themselves are left out of every text it takes, however it
// comes (Keepable); what a label can keep is kept, also where Qt's own field
// would drop it (a key typing U+FFFE). The field says so once for each
// change that left some out, once the text is in.
//
// A drag is measured where it moves over the field, and refused there where
// a drop would be: the program a dragged text comes from learns from these
// answers whether the text was taken (a move takes it out of that program),
// not from the drop, which it does not even send where the last answer
// refused it. The dragged text is read once, as the drag enters: what the
// answers measured is what a drop puts in (Qt's own handlers are handed that
// text, not the drag's, which they would read at every move). The field says
// nothing while a drag moves; one let go (or given up) over a place where it
// is refused is told why once it has ended, as a refused paste is. A drop
// that would change nothing is left undone.
//
// The field never scrolls away from its text while all of it fits.
class LabelTextEdit : public PlainTextField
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
    // Whether the text, without the characters Keepable leaves out, has a
    // line longer than the field takes: then so has any text it is part of,
    // and that is what PastBounds names first (LongLine). Read only as far
    // as the first such line.
    static bool HasLongLine(const QString& text);
    static QString LongLine();

    // The text with its line separators made paragraph breaks, as the field
    // holds it: the lines of one paragraph are laid out together, at the
    // cost of one line as long as all of them.
    static QString AsParagraphs(QString text);

    // The text without the characters a label cannot keep as themselves:
    // NUL (no project file brings it back), U+FDD0 and U+FDD1 (the field's
    // document takes them for paragraph breaks) and a surrogate without its
    // other half (no UTF-8 holds it). The field leaves them out of every
    // text it takes, and says so.
    static QString Keepable(const QString& text);
    // What the field says when it left characters out.
    static QString LeftOutMessage();
    // Says that characters were left out (of a label's text the field could
    // not show, when it is changed): once with the change the field is
    // taking, if any, else at once.
    void TellLeftOut();

    // The field's text, its lines ending at LF, every other character as the
    // field holds it (toPlainText makes no-break spaces plain ones).
    QString Text() const;

    // Why the field may not take a pasted or dropped text, given the whole
    // text it would then hold: a message, empty when it may. Asked also
    // while a drag moves over the field, so it shows nothing itself. It is
    // asked before the field's bounds.
    using InsertCheck = std::function<QString(const QString& wholeText)>;
    // Makes the check for one paste, or for one drag at each place it moves
    // to, so that what stays the same meanwhile is measured once; an empty
    // one where there is nothing to check.
    using CheckMaker = std::function<InsertCheck()>;
    // The message that says why a text past the bounds is left out, given PastBounds.
    using BoundsMessage = std::function<QString(const QString& past)>;
    // Shows why a text was left out.
    using RefusalNotice = std::function<void(const QString& message)>;

    explicit LabelTextEdit(QWidget* parent = nullptr);
    void SetInsertCheck(CheckMaker maker) { mCheckMaker = std::move(maker); }
    void SetBoundsMessage(BoundsMessage message) { mBoundsMessage = std::move(message); }
    void SetRefusalNotice(RefusalNotice notice) { mRefusalNotice = std::move(notice); }

    // Puts the text in place of the selection, as typing it would, when the
    // result is within the bounds; true when it was put (all that the field
    // can keep of it).
    bool InsertChecked(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // A drop from anywhere, or the field's own drag with the move action,
    // which takes the dragged text out before it puts it where it lands.
    enum class DropKind { Insert, OwnMove };

    // What a drop at one place would do.
    struct DropAnswer
    {
        bool taken = false;
        // Why it is not taken; empty when there is nothing to say (no text).
        QString refusal;
        // Taken, but the field's text would stay as it is (the field's own
        // text dropped onto itself or where it closes up again).
        bool changesNothing = false;
    };

    // The text a paste or drop of source puts into the field, as Qt's text
    // control reads it for a plain text field: the plain text of the
    // Markdown when that comes first, else the plain text (rich text is not
    // taken). Its line separators are left as they are: they end lines as
    // the paragraph breaks they become do. leftOut is set where a plain text
    // offered came through empty (see the source).
    static QString TextOf(const QMimeData& source, bool* leftOut);

    // PastBounds of the text the field would hold with the selection
    // replaced by what Keepable keeps of offered, read without a copy of
    // either.
    QString PastBoundsWith(const QString& offered) const;
    // Why the field may not hold whole: empty when it may. The check is
    // asked first (an offered text's; none for a typed one).
    QString Refusal(const QString& whole, const InsertCheck& check) const;
    QString BoundsRefusal(const QString& past) const;
    void Refuse(const QString& message) const;
    // Whether the field may hold its text with the selection replaced by
    // text; says why when not.
    bool MayInsert(const QString& text, const InsertCheck& check);
    // While the field takes a text (a key, a paste, a drop, an input
    // method's), the word that characters were left out waits until the
    // text is in, so that one change says it once; later once a drag has
    // ended.
    void BeginTaking();
    void EndTaking(bool later = false);
    // What a drop of text at the place in the field's text would do.
    DropAnswer MeasureDrop(const QString& text, int place, DropKind kind) const;
    // MeasureDrop for the drag over the field, measured again only where the
    // place it lands or the action changes.
    const DropAnswer& AnswerAt(const QDropEvent& event);
    // Hands the drag over to Qt's handling where a drop is taken, with the
    // text the drag entered with, and refuses it where it is not.
    void AnswerDrag(QDragMoveEvent* event);
    // Qt's handling of the drag's entry or move with the data given in
    // place of the drag's; its answer is the event's.
    void Forward(QDragMoveEvent* event, const QMimeData* data);
    // Puts the dragged text in where a drop measured at the place lands.
    void PutDropped(int place, DropKind kind);
    void ForgetDrag();
    // Refuse once the drag has ended.
    void RefuseLater(const QString& message);
    // Reads the drag's text, as the field would take it.
    void ReadDrag(const QMimeData& source);
    // Whether the pointer lies over the field, not over another window.
    bool PointerOver() const;
    // Whether all the text fits the field's height, so that it need not scroll.
    bool AllFits() const;

    CheckMaker mCheckMaker;
    BoundsMessage mBoundsMessage;
    RefusalNotice mRefusalNotice;
    // How deep the texts being taken nest (a paste from a key), and whether
    // characters were left out of what they put in.
    int mTaking = 0;
    bool mTakenLeftOut = false;

    // The drag over the field: its text, read once when it enters (and
    // handed to Qt as mDragged), its check, and the answer for the place it
    // was last measured at. mNoText stands for the drag where it is refused.
    bool mDragging = false;
    QString mDragText;
    // Characters the field cannot keep were left out of mDragText.
    bool mDragLeftOut = false;
    // The dragged text has a line too long for the field: refused at every
    // place without being read further (mDragText stays empty).
    bool mDragTooLong = false;
    QMimeData mDragged;
    QMimeData mNoText;
    InsertCheck mDragCheck;
    bool mAnswered = false;
    int mAnsweredAt = 0;
    DropKind mAnsweredKind = DropKind::Insert;
    DropAnswer mAnswer;
    // Qt shows where a drop would land.
    bool mShowsDropPlace = false;
};

} // namespace vy
