/*
 * Converts booleans and colours to and from the text of the data file.
 */
#include "platform/ValueText.h"

namespace vy {

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextToBool(const QString& text)
{
    return text.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

QString ColorToText(QColor color)
{
    // Alpha is masked off and the hex digits are upper-cased: red 255, green 0, blue 16 gives
    // "#FF0010".
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

bool TextToColor(const QString& text, QColor& color)
{
    const QString t = text.trimmed();
    QString digits;
    if (t.startsWith(u'#'))
        digits = t.mid(1);
    else if (t.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive))
        digits = t.mid(2);
    else
        return false;
    // Eight digits are the form with alpha, which the mask below drops: "&h80FF0000" reads as pure
    // red.
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return false;
    color = QColor::fromRgb(value & 0xFFFFFF);
    return true;
}

} // namespace vy
