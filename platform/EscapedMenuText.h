#pragma once

#include <QString>

namespace vy {

// A name shown as a menu item as it is: each "&" doubled, so none of them
// turns the next letter into the item's mnemonic.
QString EscapedMenuText(const QString& text);

} // namespace vy
