#pragma once

#include "persistence/Preference.h"

#include <QFileInfo>

namespace vy {

// A file or folder, held as its absolute path (empty: no item) and written as
// that path's UTF-8 in Base64, in lines of 76 characters.
class FolderItemPreference : public Preference
{
public:
    FolderItemPreference() = default;
    // An empty QFileInfo stores no item.
    FolderItemPreference(const QString& key, const QFileInfo& item);

    // The item as a QFileInfo; an invalid QVariant when there is none.
    QVariant Value() const override;

    QString GetType() const override { return QStringLiteral("FolderItem"); }
    QString ValueToString(const QVariant& value) const override;
    // The path decoded from Base64 (line breaks ignored).
    QVariant StringToValue(const QString& text) const override;

    static QString SaveInfo(const QFileInfo& item);
};

} // namespace vy
