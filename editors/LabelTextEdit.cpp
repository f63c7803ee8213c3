#include "editors/LabelTextEdit.h"

#include <QApplication>
#include <QCursor>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>

namespace vy {

namespace {

bool IsShortcut(Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier);
}

// Whether Qt 6.4's text control types the key's text (QInputControl's
// isAcceptableInput): a format character, or, but with Ctrl or Ctrl+Shift, a
// printable or private-use character, a surrogate pair or a tab. It drops
// any other text without a word: an unassigned character, a noncharacter
// (U+FFFE, U+FFFF, U+FDD0) or half a surrogate pair.
bool QtTypes(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (IsShortcut(event.modifiers()))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
        || (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || c == QChar(9);
}

// Whether the key types its text into the field: what Qt types, and every
// other key but a shortcut (Ctrl, Ctrl+Shift) or a control key, whose text
// starts with a control character (Backspace, Escape; X11 gives NUL for
// Ctrl+Space). Such a text is taken as a paste takes it.
bool TypesText(const QKeyEvent& event)
{
    if (QtTypes(event))
        return true;
    const QString text = event.text();
    return !text.isEmpty() && !IsShortcut(event.modifiers()) && text.at(0).category() != QChar::Other_Control;
}

// Whether the UTF-16 unit may be one a label cannot keep: NUL, U+FDD0,
// U+FDD1 or a surrogate (kept in a pair). One test passes every other unit.
inline bool MayLeaveOut(char16_t u)
{
    return u == 0 || (u & 0xF800) == 0xD800 || (u & 0xFFFE) == 0xFDD0;
}

// Whether the units at i and i + 1 of data are a surrogate pair.
inline bool PairAt(const char16_t* data, qsizetype size, qsizetype i)
{
    return (data[i] & 0xFC00) == 0xD800 && i + 1 < size && (data[i + 1] & 0xFC00) == 0xDC00;
}

// Whether the field starts a paragraph at u. Every such unit lies below
// U+000E or from U+2028 on, so one test passes nearly every other one.
inline bool EndsLine(char16_t u)
{
    if (u > 13 && u < 0x2028)
        return false;
    return u == 10 || u == 13 || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// What PastBounds measures, read from a text in pieces, a unit at a time:
// its lines, each only as far as one unit past the longest (a line that
// long is named before anything else, so the rest need not be read), and
// its units. A piece is read as it is, or as Keepable keeps it.
struct BoundsReader
{
    qsizetype lines = 1;
    qsizetype units = 0;
    qsizetype line = 0;
    bool afterCR = false;

    // False once a line is too long: nothing more need be read.
    template <bool keepable> bool Read(QStringView text)
    {
        constexpr qsizetype longest = LabelTextEdit::kLongestLine;
        const auto* data = text.utf16();
        const qsizetype size = text.size();
        units += size;
        for (qsizetype i = 0; i < size; ++i) {
            // Nearly every unit lies between the last that ends a line
            // below U+2028 and the first from there on, and is kept: such a
            // run is read up to one unit past the longest line.
            const qsizetype limit = std::min(size, i + longest + 1 - line);
            const qsizetype from = i;
            while (i < limit && char16_t(data[i] - 14) < 0x2028 - 14)
                ++i;
            line += i - from;
            if (line > longest)
                return false;
            if (i == size)
                break;
            const char16_t u = data[i];
            if (keepable && MayLeaveOut(u)) {
                if (!PairAt(data, size, i)) {
                    --units;
                    continue;
                }
                ++i;
                line += 2;
            } else if (EndsLine(u)) {
                // CR LF ends one line.
                lines += u != 10 || !afterCR || line > 0;
                afterCR = u == 13;
                line = 0;
            } else {
                ++line;
            }
            if (line > longest)
                return false;
        }
        return true;
    }

    QString Past() const
    {
        if (line > LabelTextEdit::kLongestLine)
            return LabelTextEdit::LongLine();
        if (lines > LabelTextEdit::kMostLines)
            return QStringLiteral("more than %1 lines").arg(LabelTextEdit::kMostLines);
        if (units > LabelTextEdit::kMostCharacters)
            return QStringLiteral("more than %1 characters").arg(LabelTextEdit::kMostCharacters);
        return QString();
    }
};

} // namespace

QString LabelTextEdit::PastBounds(const QString& text)
{
    BoundsReader reader;
    reader.Read<false>(text);
    return reader.Past();
}

QString LabelTextEdit::LongLine()
{
    return QStringLiteral("more than %1 characters in a line").arg(kLongestLine);
}

bool LabelTextEdit::HasLongLine(const QString& text)
{
    BoundsReader reader;
    return !reader.Read<true>(text);
}

QString LabelTextEdit::PastBoundsWith(const QString& offered) const
{
    const QTextCursor cursor = textCursor();
    const QString before = Text();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    BoundsReader reader;
    if (reader.Read<false>(QStringView(before).left(start)) && reader.Read<true>(offered))
        reader.Read<false>(QStringView(before).mid(end));
    return reader.Past();
}

QString LabelTextEdit::AsParagraphs(QString text)
{
    text.replace(QChar::LineSeparator, QChar(10));
    return text;
}

QString LabelTextEdit::Keepable(const QString& text)
{
    // What a project file carries (XMLToolbox::XMLCarries), but the
    // document's frame marks, read a unit at a time: a paste may offer
    // megabytes.
    const auto* data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    // Nearly every text keeps all it has: it is not copied.
    qsizetype i = 0;
    while (i < size) {
        if (!MayLeaveOut(data[i]))
            ++i;
        else if (PairAt(data, size, i))
            i += 2;
        else
            break;
    }
    if (i == size)
        return text;
    QString out;
    out.reserve(size - 1);
    out.append(text.constData(), i);
    for (; i < size; ++i) {
        if (!MayLeaveOut(data[i])) {
            out += QChar(data[i]);
        } else if (PairAt(data, size, i)) {
            out += QChar(data[i]);
            out += QChar(data[++i]);
        }
    }
    return out;
}

QString LabelTextEdit::LeftOutMessage()
{
    return QStringLiteral("Some characters were left out of the text: a label cannot keep them.");
}

void LabelTextEdit::TellLeftOut()
{
    if (mTaking > 0)
        mTakenLeftOut = true;
    else
        Refuse(LeftOutMessage());
}

void LabelTextEdit::BeginTaking()
{
    if (mTaking++ == 0)
        mTakenLeftOut = false;
}

void LabelTextEdit::EndTaking(bool later)
{
    if (--mTaking > 0 || !mTakenLeftOut)
        return;
    mTakenLeftOut = false;
    if (later)
        RefuseLater(LeftOutMessage());
    else
        Refuse(LeftOutMessage());
}

QString LabelTextEdit::TextOf(const QMimeData& source, bool* leftOut)
{
    const QStringList formats = source.formats();
    if (formats.isEmpty() || formats.first() != QLatin1String("text/markdown")) {
        QString text = source.text();
        // Qt 6.4 on X11 takes a NUL that ends a text another program offers
        // (as UTF8_STRING, STRING or TEXT) for the end of a C string and
        // drops it: a text of one NUL comes through empty. A plain text
        // offered that comes through empty is taken for such a text (an
        // empty one, which no copy of a selection makes, is too).
        *leftOut = text.isEmpty() && source.hasFormat(QStringLiteral("text/plain"));
        return text;
    }
    *leftOut = false;
    const QByteArray markdown = source.data(QStringLiteral("text/markdown"));
    // Reading Markdown takes about 50 ms a megabyte, and what it shows is
    // hardly ever much shorter than its source: a source far longer than the
    // field takes is measured as the plain text offered with it (or as
    // itself), so that its refusal comes at once.
    if (markdown.size() > kLongestMarkdown)
        return source.hasText() ? source.text() : QString::fromUtf8(markdown);
    return QTextDocumentFragment::fromMarkdown(QString::fromUtf8(markdown)).toPlainText();
}

LabelTextEdit::LabelTextEdit(QWidget* parent)
    : PlainTextField(parent)
{
    // Qt 6.4's QPlainTextEdit lets a text that fits it to the pixel scroll
    // by a line (its scroll range counts the viewport a pixel short of the
    // margin below the last line), and its drag auto-scroll scrolls there
    // while a drag rests on the bottom rows: past a label's only line.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (maximum > 0 && AllFits())
            verticalScrollBar()->setRange(0, 0);
    });
}

QString LabelTextEdit::Text() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar(10));
    return text;
}

bool LabelTextEdit::AllFits() const
{
    // The first line starts a margin below the top; the last block's height
    // holds the margin below it. A long text is measured only as far as the
    // field's height.
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const qreal room = viewport()->height();
    qreal height = document()->documentMargin();
    for (QTextBlock block = document()->firstBlock(); block.isValid() && height <= room; block = block.next())
        height += layout->blockBoundingRect(block).height();
    return height <= room;
}

QString LabelTextEdit::Refusal(const QString& whole, const InsertCheck& check) const
{
    if (check) {
        if (QString refusal = check(whole); !refusal.isEmpty())
            return refusal;
    }
    return BoundsRefusal(PastBounds(whole));
}

QString LabelTextEdit::BoundsRefusal(const QString& past) const
{
    if (past.isEmpty() || !mBoundsMessage)
        return past;
    return mBoundsMessage(past);
}

void LabelTextEdit::Refuse(const QString& message) const
{
    if (mRefusalNotice)
        mRefusalNotice(message);
}

bool LabelTextEdit::MayInsert(const QString& text, const InsertCheck& check)
{
    const QTextCursor cursor = textCursor();
    const QString before = Text();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // In place of all the field holds (the editor opens with all of it
    // selected) the text is the whole, without a copy of what may be many
    // megabytes.
    const QString whole = start == 0 && end == before.size() ? text : QString(before).replace(start, end - start, text);
    const QString refusal = Refusal(whole, check);
    if (refusal.isEmpty())
        return true;
    Refuse(refusal);
    return false;
}

bool LabelTextEdit::InsertChecked(const QString& text)
{
    BeginTaking();
    const auto end = qScopeGuard([this] { EndTaking(); });
    const QString kept = Keepable(text);
    const bool leftOut = kept.size() < text.size();
    if (kept.isEmpty()) {
        if (leftOut)
            TellLeftOut();
        return false;
    }
    if (!MayInsert(kept, {}))
        return false;
    insertPlainText(AsParagraphs(kept));
    if (leftOut)
        TellLeftOut();
    return true;
}

QMimeData* LabelTextEdit::createMimeDataFromSelection() const
{
    // The selection as the field holds it: Qt's copy would make no-break
    // spaces plain ones, also in a text moved within the field.
    auto* data = new QMimeData;
    data->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar(10)));
    return data;
}

void LabelTextEdit::insertFromMimeData(const QMimeData* source)
{
    // A paste: the field puts the text in itself, so that what was measured
    // is what it holds, in place of the selection. Drops never come here
    // (see dropEvent), so no edit of Qt's is open while the cursor is shown.
    if (!source || isReadOnly())
        return;
    BeginTaking();
    const auto end = qScopeGuard([this] { EndTaking(); });
    bool leftOut = false;
    const QString offered = TextOf(*source, &leftOut);
    const InsertCheck check = mCheckMaker ? mCheckMaker() : InsertCheck();
    // Measured by its size before it is read whole, where nothing else is
    // asked first: an offer of megabytes on one line is answered at once.
    if (const QString past = check ? QString() : PastBoundsWith(offered); !past.isEmpty()) {
        Refuse(BoundsRefusal(past));
        return;
    }
    const QString text = Keepable(offered);
    leftOut = leftOut || text.size() < offered.size();
    if (text.isEmpty()) {
        if (leftOut)
            TellLeftOut();
        return;
    }
    if (!MayInsert(text, check))
        return;
    insertPlainText(AsParagraphs(text));
    ensureCursorVisible();
    if (leftOut)
        TellLeftOut();
}

LabelTextEdit::DropAnswer LabelTextEdit::MeasureDrop(const QString& text, int place, DropKind kind) const
{
    DropAnswer answer;
    if (mDragTooLong) {
        answer.refusal = BoundsRefusal(LongLine());
        return answer;
    }
    if (text.isEmpty()) {
        // All it offered was left out.
        if (mDragLeftOut)
            answer.refusal = LeftOutMessage();
        return answer;
    }
    const QString before = Text();
    QString whole = before;
    // Qt takes it as a move when the field's own drag ends in it with the
    // move action; a place inside the dragged text closes up to its start.
    const bool ownMove = kind == DropKind::OwnMove;
    if (ownMove) {
        const QTextCursor dragged = textCursor();
        const int start = dragged.selectionStart();
        const int end = dragged.selectionEnd();
        whole.remove(start, end - start);
        place = place > end ? place - (end - start) : std::min(place, start);
    }
    whole.insert(place, text);
    if (ownMove && whole == before) {
        answer.taken = true;
        answer.changesNothing = true;
        return answer;
    }
    answer.refusal = Refusal(whole, mDragCheck);
    answer.taken = answer.refusal.isEmpty();
    return answer;
}

const LabelTextEdit::DropAnswer& LabelTextEdit::AnswerAt(const QDropEvent& event)
{
    // Drop positions are whole pixels.
    const int place = cursorForPosition(event.position().toPoint()).position();
    const DropKind kind
        = event.dropAction() == Qt::MoveAction && event.source() == viewport() ? DropKind::OwnMove : DropKind::Insert;
    if (!mAnswered || place != mAnsweredAt || kind != mAnsweredKind) {
        mAnswer = MeasureDrop(mDragText, place, kind);
        mAnswered = true;
        mAnsweredAt = place;
        mAnsweredKind = kind;
    }
    return mAnswer;
}

void LabelTextEdit::Forward(QDragMoveEvent* event, const QMimeData* data)
{
    // As Qt hands a drag's events on to a widget.
    const QPoint at = event->position().toPoint();
    const Qt::DropActions actions = event->possibleActions();
    const auto handled = [&](QDragMoveEvent& forwarded) {
        forwarded.setDropAction(event->dropAction());
        forwarded.setAccepted(event->isAccepted());
        if (event->type() == QEvent::DragEnter)
            PlainTextField::dragEnterEvent(static_cast<QDragEnterEvent*>(&forwarded));
        else
            PlainTextField::dragMoveEvent(&forwarded);
        event->setAccepted(forwarded.isAccepted());
        event->setDropAction(forwarded.dropAction());
    };
    if (event->type() == QEvent::DragEnter) {
        QDragEnterEvent forwarded(at, actions, data, event->buttons(), event->modifiers());
        handled(forwarded);
    } else {
        QDragMoveEvent forwarded(at, actions, data, event->buttons(), event->modifiers());
        handled(forwarded);
    }
}

void LabelTextEdit::AnswerDrag(QDragMoveEvent* event)
{
    if (!isReadOnly() && AnswerAt(*event).taken) {
        Forward(event, &mDragged);
        mShowsDropPlace = event->isAccepted();
        return;
    }
    // Refused here: the cursor shows that nothing can be dropped, and the
    // program the text comes from keeps it. Qt's handling goes on without
    // the text, so it shows no place to drop but still scrolls the field
    // while the drag rests at its edge.
    if (mShowsDropPlace) {
        // Qt 6.4's text control ignores a move it cannot drop at but keeps
        // showing the place of the move before; only a leave takes it away.
        // The leave also marks QPlainTextEdit out of the drag and stops its
        // auto-scroll: an entry takes the drag in again, and the move
        // handed on below starts the auto-scroll again.
        QDragLeaveEvent leave;
        PlainTextField::dragLeaveEvent(&leave);
        QDragEnterEvent enter(
            event->position().toPoint(), event->possibleActions(), &mNoText, event->buttons(), event->modifiers());
        PlainTextField::dragEnterEvent(&enter);
        mShowsDropPlace = false;
    }
    Forward(event, &mNoText);
    event->setDropAction(Qt::IgnoreAction);
    // Qt sends the rest of a drag only to a widget that took its entry: the
    // entry is taken with no action, which no program takes for a move (Qt
    // reads it as a copy, others as a refusal), and the drag's moves answer
    // as they should.
    event->setAccepted(event->type() == QEvent::DragEnter);
}

void LabelTextEdit::ForgetDrag()
{
    mDragging = false;
    mDragText.clear();
    mDragLeftOut = false;
    mDragTooLong = false;
    mDragged.clear();
    mDragCheck = nullptr;
    mAnswered = false;
    mAnswer = DropAnswer();
    mShowsDropPlace = false;
}

void LabelTextEdit::ReadDrag(const QMimeData& source)
{
    bool leftOut = false;
    const QString offered = TextOf(source, &leftOut);
    if (!offered.isEmpty() && mCheckMaker)
        mDragCheck = mCheckMaker();
    // As a paste is refused by its size first.
    mDragTooLong = !mDragCheck && HasLongLine(offered);
    if (mDragTooLong)
        return;
    mDragText = Keepable(offered);
    mDragLeftOut = leftOut || mDragText.size() < offered.size();
    mDragged.setText(mDragText);
}

void LabelTextEdit::RefuseLater(const QString& message)
{
    // Once the drag has ended: the program it comes from waits for the answer.
    QMetaObject::invokeMethod(
        this, [this, message] { Refuse(message); }, Qt::QueuedConnection);
}

bool LabelTextEdit::PointerOver() const
{
    // The window system says which window lies under the pointer: another
    // may cover the field.
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    return under && (under == this || isAncestorOf(under));
}

void LabelTextEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // The dragged text is read once: another program hands it over through
    // the window system, and a long Markdown text takes long to read. What
    // stays the same while the drag moves is measured once too.
    ForgetDrag();
    mDragging = true;
    if (event->mimeData() && !isReadOnly())
        ReadDrag(*event->mimeData());
    // The first answer another program gets is the one to the drag's entry.
    AnswerDrag(event);
}

void LabelTextEdit::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrag(event);
}

void LabelTextEdit::dragLeaveEvent(QDragLeaveEvent* event)
{
    PlainTextField::dragLeaveEvent(event);
    const QString refusal = mAnswered && !mAnswer.taken ? mAnswer.refusal : QString();
    ForgetDrag();
    // A drag let go (or given up) where it is refused ends as one that
    // leaves, with no drop: the pointer still over the field tells the two
    // apart, and the field says why as it does for a refused drop.
    if (!refusal.isEmpty() && PointerOver())
        RefuseLater(refusal);
}

void LabelTextEdit::dropEvent(QDropEvent* event)
{
    // A drop is measured with all it does before any of it is done (a drop
    // left out afterwards would still count as a change of the text), also
    // where the drag was refused: a program may drop all the same.
    if (isReadOnly() || !event->mimeData()) {
        ForgetDrag();
        PlainTextField::dropEvent(event);
        return;
    }
    if (!mDragging) {
        ForgetDrag();
        ReadDrag(*event->mimeData());
    }
    const DropAnswer answer = AnswerAt(*event);
    // The drop never reaches Qt's handling, which would end what the drag's
    // moves started there: in Qt 6.4 a leave is the one way in to that, and
    // takes away the place QPlainTextEdit showed and stops its auto-scroll
    // timer (both kept private), which else runs on after the drop.
    QDragLeaveEvent leave;
    PlainTextField::dragLeaveEvent(&leave);
    if (!answer.taken || answer.changesNothing) {
        ForgetDrag();
        if (!answer.refusal.isEmpty())
            RefuseLater(answer.refusal);
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    // The field puts the text in itself: the text the answers measured, at
    // the place they measured (a drag Qt starts in the program it comes
    // from right after this one ends may hand over another). Qt 6.4's own
    // drop shows the cursor from inside the edit that puts the text in,
    // before the field's layout has been told of it: the layout still holds
    // the lines of the text before, none of which holds the cursor, and
    // QPlainTextEdit then reads a line that is not there (it crashes where
    // the field shows a later line of a paragraph that wraps).
    // Said once the drag has ended, with what the label left out of its
    // own text (TellLeftOut) as the drop changed it.
    BeginTaking();
    PutDropped(mAnsweredAt, mAnsweredKind);
    event->accept();
    if (mDragLeftOut)
        TellLeftOut();
    ForgetDrag();
    EndTaking(true);
}

void LabelTextEdit::PutDropped(int place, DropKind kind)
{
    // The field's own text moved within it is taken out first; a place
    // inside it closes up to its start, as measured. One edit, one undo step.
    QTextCursor dragged = textCursor();
    QTextCursor at(document());
    at.setPosition(place);
    at.beginEditBlock();
    if (kind == DropKind::OwnMove)
        dragged.removeSelectedText();
    at.insertText(AsParagraphs(mDragText));
    at.endEditBlock();
    setTextCursor(at);
    ensureCursorVisible();
}

void LabelTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Also what Qt's handling of a key changes (a cut, a paste, a character
    // typed) says once, when it is done.
    BeginTaking();
    const auto end = qScopeGuard([this] { EndTaking(); });
    if (!TypesText(*event)) {
        PlainTextField::keyPressEvent(event);
        return;
    }
    event->accept();
    const QString kept = Keepable(event->text());
    const bool leftOut = kept.size() < event->text().size();
    const QString text = AsParagraphs(kept);
    if (text.isEmpty()) {
        TellLeftOut();
        return;
    }
    if (!MayInsert(text, {}))
        return;
    if (text == event->text() && QtTypes(*event))
        PlainTextField::keyPressEvent(event);
    else
        insertPlainText(text);
    if (leftOut)
        TellLeftOut();
}

void LabelTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    BeginTaking();
    const auto end = qScopeGuard([this] { EndTaking(); });
    const QString kept = Keepable(event->commitString());
    const bool leftOut = kept.size() < event->commitString().size();
    const QString commit = AsParagraphs(kept);
    if (!commit.isEmpty() && !MayInsert(commit, {})) {
        event->accept();
        return;
    }
    if (leftOut)
        TellLeftOut();
    if (commit == event->commitString()) {
        PlainTextField::inputMethodEvent(event);
    } else if (commit.isEmpty() && event->preeditString().isEmpty() && event->attributes().isEmpty()) {
        // Nothing is left to take: the text stays as it is.
        event->accept();
    } else {
        QInputMethodEvent taken(event->preeditString(), event->attributes());
        taken.setCommitString(commit, event->replacementStart(), event->replacementLength());
        PlainTextField::inputMethodEvent(&taken);
        event->setAccepted(taken.isAccepted());
    }
}

} // namespace vy
