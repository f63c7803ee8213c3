#pragma once

#include "controls/PickerControl.h"

#include <QColor>

namespace vy {

// A colour swatch: a click opens the colour dialog with the prompt
// "Choose a color" and then raises Action, whether a colour was chosen or not.
class ColorPickerControl : public PickerControl
{
    Q_OBJECT

public:
    explicit ColorPickerControl(QWidget* parent = nullptr);

    // The colour shown and picked.
    QColor mColor = Qt::black;

    // Shows the colour; raises no event.
    void SetColor(const QColor& color);
    QColor GetColor() const { return mColor; }

    // The modal colour dialog, titled with the prompt and opening on *color:
    // true with the chosen colour in *color when the user confirmed. When it
    // closes, the keys go back to the window it was opened from
    // (FocusReturn). Every colour choice of the program goes through here.
    static bool ChooseColor(QWidget* parent, const QString& prompt, QColor* color);

protected:
    void Event_Paint(QPainter& g) override;
    void Event_Action() override;
};

} // namespace vy
