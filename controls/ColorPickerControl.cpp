#include "controls/ColorPickerControl.h"

#include "controls/FocusReturn.h"

#include <QColorDialog>
#include <QPainter>

namespace vy {

ColorPickerControl::ColorPickerControl(QWidget* parent)
    : PickerControl(parent)
{
    // The swatch paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ColorPickerControl::ChooseColor(QWidget* parent, const QString& prompt, QColor* color)
{
    // QColorDialog::getColor's dialog, followed so that the keys go back to
    // the window it was opened from (the label editor, a tool window).
    QColorDialog dialog(*color, parent);
    dialog.setWindowTitle(prompt);
    FocusReturn::Follow(dialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    *color = dialog.selectedColor();
    return true;
}

void ColorPickerControl::SetColor(const QColor& color)
{
    mColor = color;
    update();
}

void ColorPickerControl::Event_Paint(QPainter& g)
{
    g.fillRect(rect(), mColor);
}

void ColorPickerControl::Event_Action()
{
    const QString prompt = QStringLiteral("Choose a color");
    QColor color = mColor;
    const bool chosen = ChooseColor(this, prompt, &color);
    if (chosen)
        mColor = QColor(color.rgb()); // 24-bit: the dialog's alpha is not kept
    update();
    emit Action();
}

} // namespace vy
