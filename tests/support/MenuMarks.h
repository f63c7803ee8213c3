#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace vy::test {

// The object names of a menu's checked entries, top to bottom.
inline QStringList CheckedNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* item : menu->actions())
        if (item->isChecked())
            names << item->objectName();
    return names;
}

// The captions (with their & marks) of a menu's checked entries.
inline QStringList CheckedCaptions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* item : menu->actions())
        if (item->isChecked())
            captions << item->text();
    return captions;
}

} // namespace vy::test
