#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace vy::test {

// The row of the view's folder with that name, once the file system model
// has listed it (it fills in the background); invalid if it never does.
inline QModelIndex ItemNamed(QAbstractItemView* view, const QString& name)
{
    QModelIndex item;
    (void)QTest::qWaitFor([&] {
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root) && !item.isValid(); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            if (index.data().toString() == name)
                item = index;
        }
        return item.isValid();
    });
    return item;
}

// Types the text into a file dialog's name field and presses Return, as a person does.
inline void TypeIntoNameField(QFileDialog& dialog, const QString& text)
{
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, text);
    QTest::keyClick(name, Qt::Key_Return);
}

// Clicks the item of that name in a file dialog's list and then
// double-clicks it, as a person does.
inline void DoubleClickInList(QFileDialog& dialog, const QString& name)
{
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_TRUE(list);
    const QModelIndex item = ItemNamed(list, name);
    ASSERT_TRUE(item.isValid()) << name.toStdString();
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace vy::test
