#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>

namespace vy::test {

// How a person copies text from a message: a click into it, Ctrl+A and
// Ctrl+C; or a drag with the mouse from a point to its end, and Ctrl+C.
enum class CopyBy { SelectAllKeys, MouseDrag };

// The label of a message box that shows its text, or its informative text.
inline QLabel* MessageLabel(QMessageBox* box, bool informative = false)
{
    return box->findChild<QLabel*>(informative ? "qt_msgbox_informativelabel" : "qt_msgbox_label");
}

// What the label shows, as its document holds it: a text taken as rich text
// has lost its tags there.
inline QString ShownText(QLabel* label)
{
    auto* document = label->findChild<QTextDocument*>();
    return document ? document->toRawText() : QStringLiteral("(the label has no document)");
}

// Copies from the label as a person does; what the clipboard then holds.
inline QString CopyFromLabel(QLabel* label, CopyBy how, QPoint from = QPoint(1, 1))
{
    QGuiApplication::clipboard()->clear();
    // The keys go where the focus is: in the active window.
    label->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(label->window()))
        return QStringLiteral("(the message never became active)");
    const QPoint end(label->width() - 1, label->height() - 1);
    if (how == CopyBy::SelectAllKeys) {
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    } else {
        // A click first: a press inside a selection would drag it away.
        QTest::mouseClick(label, Qt::LeftButton, {}, from);
        QTest::mousePress(label, Qt::LeftButton, {}, from);
        QTest::mouseMove(label, (from + end) / 2);
        QTest::mouseMove(label, end);
        QTest::mouseRelease(label, Qt::LeftButton, {}, end);
    }
    if (QApplication::focusWidget() != label)
        return QStringLiteral("(the click left the focus elsewhere)");
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

} // namespace vy::test
