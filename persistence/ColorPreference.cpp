#include "persistence/ColorPreference.h"

#include "platform/ValueText.h"
#include <QColor>

namespace vy {

QString ColorPreference::ValueToString(const QVariant& value) const
{
    return ColorToText(value.value<QColor>());
}

QVariant ColorPreference::StringToValue(const QString& text) const
{
    // Unreadable text gives black, as a colour conversion of junk does.
    QColor color(Qt::black);
    TextToColor(text, color);
    return QVariant(color);
}

} // namespace vy
