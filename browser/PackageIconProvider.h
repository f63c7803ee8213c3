#pragma once

#include <QFileIconProvider>

namespace vy {

// Shows a project package in file dialogs as one document with the
// project's picture, not as a folder.
class PackageIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override;
    using QFileIconProvider::icon;
    QString type(const QFileInfo& info) const override;

    static bool IsPackage(const QFileInfo& info);
};

} // namespace vy
