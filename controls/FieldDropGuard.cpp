#include "controls/FieldDropGuard.h"

#include "platform/NumberText.h"

#include <QApplication>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QValidator>

namespace vy {

FieldDropGuard* FieldDropGuard::Instance()
{
    static QPointer<FieldDropGuard> guard;
    if (!guard && qApp) {
        guard = new FieldDropGuard(qApp);
        qApp->installEventFilter(guard);
    }
    return guard;
}

void FieldDropGuard::Install()
{
    Instance();
}

void FieldDropGuard::SetNumberCheck(QLineEdit* field, Check check)
{
    FieldDropGuard* guard = Instance();
    if (!guard || !field)
        return;
    if (!guard->mNumberChecks.contains(field))
        connect(field, &QObject::destroyed, guard, [guard](QObject* gone) { guard->mNumberChecks.remove(gone); });
    guard->mNumberChecks.insert(field, std::move(check));
}

bool FieldDropGuard::IsNumberIn(const QString& text, bool real, double minimum, double maximum)
{
    if (!IsNumberText(text, real))
        return false;
    const double value = Val(text);
    return value >= minimum && value <= maximum;
}

FieldDropGuard::Check FieldDropGuard::WholeNumberIn(int minimum, int maximum)
{
    return [minimum, maximum](const QString& text) { return IsNumberIn(text, false, minimum, maximum); };
}

FieldDropGuard::Check FieldDropGuard::RealNumberIn(double minimum, double maximum)
{
    return [minimum, maximum](const QString& text) { return IsNumberIn(text, true, minimum, maximum); };
}

bool FieldDropGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::DragLeave:
        break;
    default:
        return false;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    // A field that takes no text, or lays it out by a mask, answers as Qt does.
    if (!field || field->isReadOnly() || !field->inputMask().isEmpty())
        return false;
    if (event->type() == QEvent::DragLeave) {
        if (!mHiding && field == mField)
            Forget();
        return false;
    }
    return Answer(*field, *static_cast<QDropEvent*>(event));
}

bool FieldDropGuard::Takes(const QLineEdit& field, int place) const
{
    // Qt's fields take plain text only.
    if (!mHasText)
        return false;
    const auto check = mNumberChecks.constFind(&field);
    const bool number = check != mNumberChecks.cend();
    QString whole = mText;
    int end = int(mText.size());
    if (!number) {
        whole = field.text();
        whole.insert(place, mText);
        end += place;
    }
    if (whole.size() > field.maxLength())
        return false;
    if (const QValidator* validator = field.validator();
        validator && validator->validate(whole, end) != QValidator::Acceptable)
        return false;
    return !number || (*check)(mText);
}

void FieldDropGuard::Put(QLineEdit& field, int place, const QDropEvent& event) const
{
    // One edit, as typed: the field's owner hears of it as of typing.
    if (mNumberChecks.contains(&field)) {
        field.selectAll();
        field.insert(mText);
        return;
    }
    field.setCursorPosition(place);
    field.insert(mText);
    // As Qt leaves it: the field's own text dropped into it stays selected.
    if (event.source() == &field)
        field.setSelection(place, int(mText.size()));
}

bool FieldDropGuard::Answer(QLineEdit& field, QDropEvent& event)
{
    if (event.type() == QEvent::DragEnter || mField != &field)
        ReadDrag(field, event);
    const int place = field.cursorPositionAt(event.position().toPoint());
    const bool taken = Takes(field, place);
    if (event.type() == QEvent::Drop) {
        if (mShowsPlace)
            HidePlace(field);
        if (taken) {
            Put(field, place, event);
            event.acceptProposedAction();
        } else {
            event.setDropAction(Qt::IgnoreAction);
            event.ignore();
        }
        Forget();
        return true;
    }
    if (taken && !mNumberChecks.contains(&field)) {
        // Qt shows where the text goes in a text field, and takes the drag.
        mShowsPlace = true;
        return false;
    }
    if (mShowsPlace)
        HidePlace(field);
    if (taken) {
        // A number takes the place of the field's own, wherever it goes.
        event.acceptProposedAction();
        return true;
    }
    // Refused here: the program the text comes from keeps it. Qt 6.4 sends
    // the rest of a drag only to a widget that took its entry: the entry is
    // taken with no action, which no program takes for a move, and the
    // drag's moves answer as they should.
    event.setDropAction(Qt::IgnoreAction);
    event.setAccepted(event.type() == QEvent::DragEnter);
    return true;
}

void FieldDropGuard::HidePlace(QLineEdit& field)
{
    // Qt's leave takes the place away; the drag itself goes on.
    QDragLeaveEvent leave;
    mHiding = true;
    QCoreApplication::sendEvent(&field, &leave);
    mHiding = false;
    mShowsPlace = false;
}

void FieldDropGuard::ReadDrag(QLineEdit& field, const QDropEvent& event)
{
    Forget();
    mField = &field;
    const QMimeData* data = event.mimeData();
    mHasText = data && data->hasFormat(QStringLiteral("text/plain"));
    mText = mHasText ? data->text() : QString();
}

void FieldDropGuard::Forget()
{
    mField = nullptr;
    mHasText = false;
    mText.clear();
    mShowsPlace = false;
}

} // namespace vy
