/*
 * Writes an integer preference in decimal. Reading parses the text as a real with Val, then
 * converts it with RealToInt.
 */
#include "persistence/IntegerPreference.h"

#include "platform/NumberText.h"
#include "platform/RealToInt.h"

namespace vy {

QString IntegerPreference::ValueToString(const QVariant& value) const
{
    return QString::number(value.toInt());
}

QVariant IntegerPreference::StringToValue(const QString& text) const
{
    return QVariant(RealToInt(Val(text)));
}

} // namespace vy
