#include "timeline/LayerNameEditor.h"

#include "model/Layer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace vy {

LayerNameEditor::LayerNameEditor(QWidget* parent)
    : QLineEdit(parent)
{
    QFont small = font();
    small.setPixelSize(9);
    small.setBold(false);
    setFont(small);
    setFrame(true);
    setTextMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setGeometry(-30, 0, 18, 22);
    hide();
}

void LayerNameEditor::SetLayer(const std::shared_ptr<Layer>& layer)
{
    mLayer = layer;
}

void LayerNameEditor::StartEdit()
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    if (!layer)
        return;
    setText(layer->mName);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    show();
    raise();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void LayerNameEditor::CommitEdit()
{
    if (mCommitting)
        return;
    mCommitting = true;
    mLastCommitRenamed = false;
    if (const std::shared_ptr<Layer> layer = mLayer.lock()) {
        mLastCommitRenamed = layer->mName != text();
        layer->mName = text();
    }
    mLayer.reset();
    hide();
    emit EditCommitted();
    if (QWidget* holder = window())
        holder->update();
    mCommitting = false;
}

void LayerNameEditor::CommitIfOpen()
{
    if (!mLayer.expired())
        CommitEdit();
}

void LayerNameEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CommitEdit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LayerNameEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The field's own context menu (to paste) takes the focus only while it
    // is open and gives it back: the edit goes on. Any other menu may save or
    // close the window, so the name is stored first.
    if (event->reason() == Qt::PopupFocusReason) {
        const QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup->parentWidget() == this)
            return;
    }
    // Only an open edit commits on losing the focus: a hidden field loses it
    // too, and that is no edit of the user's.
    if (isVisible() || !mLayer.expired())
        CommitEdit();
}

} // namespace vy
