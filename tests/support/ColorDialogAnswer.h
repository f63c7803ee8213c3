#pragma once

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QObject>
#include <QTimer>
#include <functional>

namespace vy::test {

// Answers every colour dialog shown while it lives, on the real dialog:
// `answer` gets the dialog's title and the colour it offers, may change that
// colour, and says whether it is chosen (OK) or the dialog cancelled.
class ColorDialogAnswer
{
public:
    using Answer = std::function<bool(const QString& title, QColor* color)>;

    explicit ColorDialogAnswer(Answer answer)
        : mAnswer(std::move(answer))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            QColor color = dialog->currentColor();
            if (mAnswer(dialog->windowTitle(), &color)) {
                dialog->setCurrentColor(color);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        mTimer.start(5);
    }
    ColorDialogAnswer(const ColorDialogAnswer&) = delete;
    ColorDialogAnswer& operator=(const ColorDialogAnswer&) = delete;

private:
    Answer mAnswer;
    QTimer mTimer;
};

} // namespace vy::test
