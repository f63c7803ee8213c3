/*
 * Holds a file or folder as an absolute path string and stores it as Base64 text broken into
 * lines.
 */
#include "persistence/FolderItemPreference.h"

#include <QByteArray>

namespace vy {

FolderItemPreference::FolderItemPreference(const QString& key, const QFileInfo& item)
    : Preference(key, QVariant(SaveInfo(item)))
{ }

QString FolderItemPreference::SaveInfo(const QFileInfo& item)
{
    // An empty file path stays empty as the no-item mark; any other path is made absolute.
    return item.filePath().isEmpty() ? QString() : item.absoluteFilePath();
}

QVariant FolderItemPreference::Value() const
{
    const QString path = pValue.toString();
    if (path.isEmpty())
        return {};
    return QVariant::fromValue(QFileInfo(path));
}

QString FolderItemPreference::ValueToString(const QVariant& value) const
{
    // Values that are not a QFileInfo, and empty items, are written as empty text.
    if (!value.canConvert<QFileInfo>())
        return {};
    const QString info = SaveInfo(value.value<QFileInfo>());
    if (info.isEmpty())
        return {};
    const QByteArray base64 = info.toUtf8().toBase64();
    QString text;
    // Breaks the Base64 every 76 characters: a 100-character encoding becomes 76 characters, a
    // line feed, then the other 24.
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            text += u'\n';
        text += QString::fromLatin1(base64.mid(i, 76));
    }
    return text;
}

QVariant FolderItemPreference::StringToValue(const QString& text) const
{
    // Non-alphabet characters (the line breaks) are skipped by the decoder.
    return QVariant(QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())));
}

} // namespace vy
