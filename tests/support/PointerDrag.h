#pragma once

// Drags made with the pointer of the X server, as a user makes them
// (xdotool), and what a test can see of them. They run only under an X
// server (the tests' Xvfb entries).

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QDeadlineTimer>
#include <QDrag>
#include <QDropEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace vy::test {

// Runs xdotool with the arguments; true when it did what was asked.
inline bool Xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

inline bool HaveXdotool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// xdotool's words for moving the pointer to a place on the screen.
inline QStringList MoveTo(QPoint global)
{
    return { QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) };
}

// Whether another client of the X server can grab the pointer now, as a
// program does when it is clicked: nothing holds it (a drag holds it while
// it runs). Asked through python3-xlib, a client of its own.
inline bool PointerFree()
{
    static const char* const kGrab = "from Xlib import X, display\n"
                                     "d = display.Display()\n"
                                     "s = d.screen().root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync,\n"
                                     "    X.GrabModeAsync, X.NONE, X.NONE, X.CurrentTime)\n"
                                     "d.ungrab_pointer(X.CurrentTime)\n"
                                     "d.sync()\n"
                                     "raise SystemExit(0 if s == X.GrabSuccess else 1)\n";
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromLatin1(kGrab) })
        == 0;
}

// Whether a Qt text field still holds a press: it runs its auto-scroll timer
// from a move of its press that lies outside its viewport until the press
// ends, and that timer's moves start a drag where one may start.
inline bool HoldsPress(QObject* field)
{
    return !QAbstractEventDispatcher::instance()->registeredTimers(field).isEmpty();
}

// After a gesture that pressed in the field has ended, let go at up
// (global): the field's press has ended too (else it is released here, for
// the test to go on) and nothing holds the pointer.
inline void ExpectPressEndedWithTheDrag(QAbstractScrollArea* field, QPoint up)
{
    const bool held = HoldsPress(field);
    EXPECT_FALSE(held) << field->objectName().toStdString()
                       << ": the press goes on: its auto-scroll timer would start another drag";
    if (held)
        QTest::mouseRelease(field->viewport(), Qt::LeftButton, Qt::NoModifier, field->viewport()->mapFromGlobal(up));
    EXPECT_TRUE(PointerFree()) << "a drag holds the pointer";
}

// Notes what drags did over a widget or a window (where no widget takes
// drops, the window still hears of them): where they were, and how often one
// entered and left.
class DragPlaces : public QObject
{
public:
    explicit DragPlaces(QObject* over) { over->installEventFilter(this); }
    QList<QPoint> mPlaces;
    int mEnters = 0;
    int mLeaves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            mPlaces << static_cast<QDropEvent*>(event)->position().toPoint();
            mEnters += event->type() == QEvent::DragEnter;
        } else if (event->type() == QEvent::DragLeave)
            ++mLeaves;
        return false;
    }
};

// Counts the drags a text field starts: each is made a child of its
// viewport as it starts (one that is no widget, unlike the field's menu),
// and deleted once it has ended.
class FieldDrags : public QObject
{
public:
    explicit FieldDrags(QWidget* viewport) { viewport->installEventFilter(this); }
    int mStarted = 0;
    int mEnded = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded && event->type() != QEvent::ChildRemoved)
            return false;
        if (static_cast<QChildEvent*>(event)->child()->isWidgetType())
            return false;
        ++(event->type() == QEvent::ChildAdded ? mStarted : mEnded);
        return false;
    }
};

// Timer events a widget receives (a text field's auto-scroll among them).
class TimerTicks : public QObject
{
public:
    explicit TimerTicks(QObject* object) { object->installEventFilter(this); }
    int mTicks = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++mTicks;
        return false;
    }
};

// A gesture of the pointer in steps, each made once the one before has had
// the effect asked for (each within the deadline). It is driven by a timer,
// so it goes on while this program runs a drag: a drag runs an event loop of
// its own inside the move that starts it. A gesture that does not finish
// ends any drag of this program that still runs, so that the test goes on.
class PointerGesture : public QObject
{
public:
    using Condition = std::function<bool()>;

    // Runs xdotool with the arguments, then waits until the condition holds
    // (what says what is awaited, for the failure).
    PointerGesture& Then(const QStringList& xdotool, Condition until = {}, const char* what = "")
    {
        mSteps.push_back({ xdotool, std::move(until), what });
        return *this;
    }

    // Makes the steps; empty when each did its part in time, else what failed.
    QString Run(int deadlineMs)
    {
        QDeadlineTimer deadline(deadlineMs);
        QTimer ticks;
        ticks.setInterval(5);
        const auto tick = [&] {
            if (mFailure.isEmpty() && deadline.hasExpired())
                mFailure
                    = QStringLiteral("no %1 in time").arg(QString::fromUtf8(mNext > 0 ? mSteps[mNext - 1].what : ""));
            if (!mFailure.isEmpty()) {
                QDrag::cancel();
                return;
            }
            if (mNext > 0 && mSteps[mNext - 1].until && !mSteps[mNext - 1].until())
                return;
            if (mNext == int(mSteps.size())) {
                mDone = true;
                ticks.stop();
                return;
            }
            const Step& step = mSteps[mNext++];
            if (!Xdotool(step.xdotool))
                mFailure = QStringLiteral("xdotool failed: %1").arg(step.xdotool.join(' '));
        };
        QObject::connect(&ticks, &QTimer::timeout, tick);
        ticks.start();
        tick();
        const bool ended = QTest::qWaitFor([&] { return mDone || !mFailure.isEmpty(); }, deadlineMs + 5000);
        if (!ended && mFailure.isEmpty())
            mFailure = QStringLiteral("the gesture did not end");
        return mFailure;
    }

private:
    struct Step
    {
        QStringList xdotool;
        Condition until;
        const char* what;
    };
    std::vector<Step> mSteps;
    int mNext = 0;
    bool mDone = false;
    QString mFailure;
};

#ifdef VY_DRAG_SOURCE
// The other program's text field, dragged from with the pointer of the X
// server as a user drags (tests/dragsource): it says where its selected word
// and its strip that takes no drops are, when a drag from it starts, and
// its text once each has ended; it also copies its text to the clipboard.
class DragSourceProgram
{
public:
    DragSourceProgram(const QString& text, const QString& word, QPoint at)
    {
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto encoded = [](const QString& s) { return QString::fromLatin1(s.toUtf8().toPercentEncoding()); };
        mProcess.start(QStringLiteral(VY_DRAG_SOURCE),
            { encoded(text), encoded(word), QString::number(at.x()), QString::number(at.y()) });
    }
    ~DragSourceProgram()
    {
        // A drag it still runs holds the pointer.
        if (mProcess.state() == QProcess::Running)
            Stop();
        mProcess.kill();
        mProcess.waitForFinished();
    }

    // Gives up any drag it runs and ends its field's press; true once it has.
    bool Stop()
    {
        mProcess.write("stop\n");
        return Heard(QStringLiteral("stopped"));
    }

    // Puts its text on the clipboard, as a copy there does; true once it has.
    bool Clip()
    {
        mProcess.write("clip\n");
        return Heard(QStringLiteral("clipped"));
    }

    // Whether it printed a line starting with the word (waiting for one),
    // and the rest of that line. Each line is heard once.
    bool Heard(const QString& word, QString* rest = nullptr)
    {
        const auto next = [&] {
            for (qsizetype i = 0; i < mLines.size(); ++i)
                if (mLines[i] == word || mLines[i].startsWith(word + ' '))
                    return i;
            return qsizetype(-1);
        };
        (void)QTest::qWaitFor(
            [&] {
                while (mProcess.canReadLine())
                    mLines << QString::fromUtf8(mProcess.readLine()).trimmed();
                return next() >= 0 || (mProcess.state() == QProcess::NotRunning && !mProcess.canReadLine());
            },
            kWaitMs);
        const qsizetype i = next();
        if (i < 0)
            return false;
        const QString line = mLines.takeAt(i);
        if (rest)
            *rest = line.mid(word.size() + 1);
        return true;
    }

    // The rest of the next line it prints starting with the word; empty when none came.
    QString Said(const QString& word)
    {
        QString rest;
        Heard(word, &rest);
        return rest;
    }

    // Its text after the next drag from it has ended.
    QString TextAfterDrag() { return QString::fromUtf8(QByteArray::fromPercentEncoding(Said("ended").toUtf8())); }

    static constexpr int kWaitMs = 20000;

private:
    QProcess mProcess;
    QStringList mLines;
};
#endif

} // namespace vy::test
