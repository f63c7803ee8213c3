/*
 * Doubles each ampersand in a copy of the text: "Salt & Pepper" becomes "Salt && Pepper".
 */
#include "platform/EscapedMenuText.h"

namespace vy {

QString EscapedMenuText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace vy
