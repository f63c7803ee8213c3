#pragma once

#include <functional>
#include <memory>

namespace vy {

class VYLabel;

// What a map label asks of the one floating label editor (`LabelEditor`).
// The editor widget implements it and is made through the factory that the
// program installs with VYLabel::SetLabelEditorFactory.
//
// The editor must call VYLabel::LabelEditorClosed when its window closes (and
// from its destructor), so the label class never keeps a dead editor.
class LabelEditorHost
{
public:
    virtual ~LabelEditorHost() = default;

    // Loads the label into the controls, places the window by the label's box
    // and shows it; later control changes write into this label.
    virtual void AssociateWithLabel(const std::shared_ptr<VYLabel>& label) = 0;
};

// Builds a new editor already associated with the label (it shows itself).
using LabelEditorFactory = std::function<LabelEditorHost*(const std::shared_ptr<VYLabel>& label)>;

} // namespace vy
