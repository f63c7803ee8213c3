#pragma once

#include "controls/ActionCancelButtons.h"
#include "movie/widgets/FitImageDialog.h"
#include "movie/widgets/OutFormatWindow.h"
#include "tests/support/DialogAnswer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vy::test {

// Answers the project window's questions as a person does, on the real
// dialogs once they are shown; each gives up with `context` (see AnswerNext).

// Puts the path in full into the next file dialog's name field, as pasted,
// and presses Return; the list of completions an existing name opens is
// closed first, as it would take the Return.
inline void AnswerFileDialog(const QString& path, QObject* context)
{
    AnswerNext<QFileDialog>(
        [path](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            name->setFocus();
            name->setText(path);
            if (name->completer() && name->completer()->popup())
                name->completer()->popup()->hide();
            QTest::keyClick(name, Qt::Key_Return);
        },
        context);
}

// Clicks the button of that caption ("Save", "Cancel", "&Don't Save") in the
// next message box, counting the boxes answered.
inline void AnswerMessageBox(const QString& caption, QObject* context, int* answered = nullptr)
{
    AnswerNext<QMessageBox>(
        [caption, answered](QMessageBox* box) {
            if (answered)
                ++*answered;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            ADD_FAILURE() << "no button " << caption.toStdString() << " in " << box->text().toStdString();
            box->reject();
        },
        context);
}

// Chooses "Letter Box" (true) or "Zoom to Center" in the fit question and clicks OK.
inline void AnswerFitImage(bool letterBox, QObject* context)
{
    AnswerNext<FitImageDialog>(
        [letterBox](FitImageDialog* dialog) {
            dialog->FitImageChoice(letterBox ? 1 : 0)->setChecked(true);
            dialog->OKCancelButtons()->ActionButton()->click();
        },
        context);
}

// Chooses the output kind (0, 1, 2) of Generate Movie and clicks OK.
inline void AnswerOutFormat(int kind, QObject* context)
{
    AnswerNext<OutFormatWindow>(
        [kind](OutFormatWindow* dialog) {
            dialog->OutFormatRadio(kind)->setChecked(true);
            dialog->OKCancelButtons()->ActionButton()->click();
        },
        context);
}

} // namespace vy::test
