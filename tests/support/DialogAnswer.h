#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace vy::test {

// Answers the next shown modal dialog of type T (a message box, say) and
// leaves others alone: a question that follows a choice made in a dialog
// still shown. Checks every 10 ms; gives up after five seconds, or when
// `context` (if given) goes, so that an answer left waiting never reaches a
// dialog of a later step.
template <typename T> void AnswerNext(std::function<void(T*)> answer, QObject* context = nullptr)
{
    auto* timer = new QTimer(context);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer = std::move(answer)] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Answers the next modal dialog or message box once it is shown: the code
// under test opens it with exec(), which returns only after `answer` has
// closed it.
inline void AnswerNextDialog(std::function<void(QDialog*)> answer)
{
    AnswerNext<QDialog>(std::move(answer));
}

} // namespace vy::test
