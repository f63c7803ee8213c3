#pragma once

#include <QPlainTextEdit>
#include <QPointer>

namespace vy {

// A plain text field whose drags end when their button is let go. Qt 6.4's
// text fields keep their press on after a drag started by a move that
// already lies outside the viewport (Qt keeps the release that ends the drag
// for itself), and the auto-scroll timer that move started, still running
// for the press, starts another drag about 100 ms later, which holds the
// pointer until the next click and drops the text wherever that lands. This
// field ends its press, as a release would but keeping its selection, once a
// drag it started has ended.
class PlainTextField : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void EndPress();

    // What was made a child of the viewport during the move handled now: a
    // drag is, as it starts.
    QPointer<QObject> mMadeInMove;
    bool mMoving = false;
    bool mDragEnded = false;
};

} // namespace vy
