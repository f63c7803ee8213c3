#include "controls/ActionCancelButtons.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcut>

namespace vy {

namespace {
constexpr int kStripWidth = 300;
constexpr int kStripHeight = 40;
constexpr int kButtonWidth = 68;
constexpr int kButtonHeight = 20;
} // namespace

ActionCancelButtons::ActionCancelButtons(QWidget* parent)
    : QWidget(parent)
    , mActionButton(new QPushButton(QStringLiteral("OK"), this))
    , mCancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setFocusPolicy(Qt::NoFocus);
    resize(kStripWidth, kStripHeight);

    // OK is the rightmost, 20 pixels from the strip's right edge, with a
    // 12-pixel gap to Cancel; both stand at the strip's top.
    const int actionLeft = kStripWidth - kButtonWidth - 20;
    mActionButton->setGeometry(actionLeft, 0, kButtonWidth, kButtonHeight);
    mCancelButton->setGeometry(actionLeft - 12 - kButtonWidth, 0, kButtonWidth, kButtonHeight);
    mActionButton->setDefault(true);
    mActionButton->setAutoDefault(false);
    mCancelButton->setAutoDefault(false);
    setTabOrder(mActionButton, mCancelButton);

    connect(mActionButton, &QPushButton::clicked, this, &ActionCancelButtons::ActionButtonPressed);
    connect(mCancelButton, &QPushButton::clicked, this, &ActionCancelButtons::CancelButtonPressed);

    // Window-wide keys, so they work in any host window, not only a QDialog.
    for (const auto key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, mActionButton, &QPushButton::click);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, mCancelButton, &QPushButton::click);
}

void ActionCancelButtons::Dock()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    move(parent->width() - width(), parent->height() - height());
}

void ActionCancelButtons::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mOpened)
        return;
    mOpened = true;
    // Whatever place the host's layout gave the strip, it goes to the corner
    // and keeps to it when the parent is resized.
    Dock();
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    emit Open();
}

bool ActionCancelButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Dock();
    return QWidget::eventFilter(watched, event);
}

} // namespace vy
