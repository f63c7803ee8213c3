#pragma once

#include "controls/PickerControl.h"

#include <QColor>
#include <functional>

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

    // The modal colour dialog: true with the chosen colour in *color when the
    // user confirmed. Tests replace it so nothing waits for a click; an empty
    // chooser restores QColorDialog. Returns the previous chooser.
    using ColorChooser = std::function<bool(QWidget* parent, const QString& prompt, QColor* color)>;
    static ColorChooser SetColorChooser(ColorChooser chooser);
    // Asks for a colour through that chooser (every colour choice of the
    // program goes through here, so one test hook answers them all).
    static bool ChooseColor(QWidget* parent, const QString& prompt, QColor* color);

protected:
    void Event_Paint(QPainter& g) override;
    void Event_Action() override;
};

} // namespace vy
