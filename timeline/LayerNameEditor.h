#pragma once

#include <QLineEdit>
#include <memory>

namespace vy {

class Layer;

// The small field in which a layer is renamed in place, over its row of the
// layer column. Return, Enter and losing the keyboard focus (other than to
// the field's own context menu) store the text as the layer's name (exactly
// as typed) and hide the field; there is no cancel.
class LayerNameEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit LayerNameEditor(QWidget* parent = nullptr);

    // The layer the next StartEdit opens; the field's text, visibility and
    // focus are not touched. An open edit of another layer is dropped unsaved.
    void SetLayer(const std::shared_ptr<Layer>& layer);
    // Shows the layer's name in bold, all selected, with the keyboard focus.
    // The caller places the field first.
    void StartEdit();
    // Stores the text into the layer (once), hides the field, raises
    // EditCommitted and has the window redraw. Callable with no edit open.
    void CommitEdit();
    // Stores an open edit; nothing happens when none is open.
    void CommitIfOpen();

    // The layer of the open edit; nullptr when none is open.
    std::shared_ptr<Layer> EditedLayer() const { return mLayer.lock(); }
    // The last commit gave its layer another name.
    bool LastCommitRenamed() const { return mLastCommitRenamed; }

signals:
    void EditCommitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Not owning: a layer removed from its movie while its edit is open takes
    // no name any more.
    std::weak_ptr<Layer> mLayer;
    // Hiding the focused field takes its focus away, which must not commit a
    // second time from inside the first commit.
    bool mCommitting = false;
    bool mLastCommitRenamed = false;
};

} // namespace vy
