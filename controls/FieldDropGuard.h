#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDropEvent;
class QLineEdit;

namespace vy {

// Answers the drags over the application's one-line fields (QLineEdit, also
// inside an editable combo box): a field takes a drop only where it holds
// the text it would then have as it is, and refuses it while the drag moves
// otherwise, so that the program the text comes from keeps it. That program
// learns from those answers whether the text was taken, and takes a moved
// text out as soon as it was: Qt 6.4's QLineEdit accepts every dropped text
// before its validator undoes what it put in or its length cuts it, and a
// number field that reads its text later clamped it or read a word as 0.
//
// A number field (one given a check) takes a dropped number in place of its
// own, wherever it is let go: the dropped text becomes its text where the
// check accepts it, and is refused otherwise, never clamped or read in part.
// A text field takes the text where it is let go, as Qt puts it, where its
// validator, if any, finds all it then holds acceptable and it stays within
// the field's length.
//
// The dragged text is read once, as the drag enters; what the answers
// measured is what a drop puts in.
class FieldDropGuard : public QObject
{
public:
    // Whether a number field takes the text as its value as it is.
    using Check = std::function<bool(const QString& text)>;

    // Answers the drags over every one-line field of the application. Once
    // is enough; a field given a check calls it itself.
    static void Install();
    // Makes the field a number field that takes the texts the check accepts.
    static void SetNumberCheck(QLineEdit* field, Check check);
    // Whether the whole text is a number, a whole one unless real, from
    // minimum to maximum: a number field's check.
    static bool IsNumberIn(const QString& text, bool real, double minimum, double maximum);
    // The check of a field of whole numbers from minimum to maximum.
    static Check WholeNumberIn(int minimum, int maximum);
    // The check of a field of reals from minimum to maximum.
    static Check RealNumberIn(double minimum, double maximum);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static FieldDropGuard* Instance();

    // Whether the field takes the dragged text let go at the place.
    bool Takes(const QLineEdit& field, int place) const;
    // Puts the dragged text in as the field takes it.
    void Put(QLineEdit& field, int place, const QDropEvent& event) const;
    // Answers a drag entering or moving over the field, or its drop; true
    // when the event was answered here and Qt's handling is left out.
    bool Answer(QLineEdit& field, QDropEvent& event);
    // Takes away the place Qt shows for a drop in a text field.
    void HidePlace(QLineEdit& field);
    void ReadDrag(QLineEdit& field, const QDropEvent& event);
    void Forget();

    QHash<const QObject*, Check> mNumberChecks;

    // The drag over a field: its text, read as it entered.
    QPointer<QLineEdit> mField;
    bool mHasText = false;
    QString mText;
    // Qt shows where the text would go in a text field.
    bool mShowsPlace = false;
    // The leave that takes that place away is the guard's own.
    bool mHiding = false;
};

} // namespace vy
