/*
 * Gives the panel base a plain constructor and an EnableButtons that does nothing.
 */
#include "timeline/EffectWindow.h"

#include "movie/widgets/MovieControl.h"

namespace vy {

EffectWindow::EffectWindow(QWidget* parent)
    : QWidget(parent)
{ }

void EffectWindow::EnableButtons()
{ }

} // namespace vy
