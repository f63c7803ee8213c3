#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <system_error>

namespace vy::test {

// Writes the bytes as the whole file, making its folder; false when it cannot.
inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder by name, hidden ones included.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

using Files = QMap<QString, QByteArray>;

// The bytes of every file under a folder by relative path, those the filter
// takes when one is given; links are not followed.
inline Files FilesUnder(const QString& root, const std::function<bool(const QString& relative)>& take = {})
{
    Files files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (!QFileInfo(path).isSymLink() && (!take || take(relative)))
            files.insert(relative, ReadFile(path));
    }
    return files;
}

// Writes each file under a folder at its relative path (what FilesUnder
// reads back); false when one cannot be written.
inline bool WriteFiles(const QString& root, const Files& files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        if (!WriteFile(root + '/' + it.key(), it.value()))
            return false;
    return true;
}

// Copies a folder with everything under it, links as links; the cause when it
// cannot, else empty.
inline QString CopyFolder(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    return ec ? QString::fromStdString(ec.message()) : QString();
}

// Files of the user's kept inside a project package beside its own members,
// by relative path: a save leaves them as they are.
inline const Files kForeignPackageFiles = {
    { "notes.txt", "the user's notes" },
    { ".hidden", "hidden" },
    { "icons/sketch.png", "a sketch" },
    { "Extras/deep/readme.txt", "deep" },
};

// A package name of exactly `bytes` bytes in UTF-8: `lead`, then `text` as
// often as it fits whole, then "x" up to the length, ending in ".vyop".
inline QString PackageNameOfBytes(int bytes, const QString& lead, const QString& text)
{
    const qsizetype room = bytes - 5;
    QString name = lead;
    while (!text.isEmpty() && (name + text).toUtf8().size() <= room)
        name += text;
    while (name.toUtf8().size() < room)
        name += QLatin1Char('x');
    return name + QStringLiteral(".vyop");
}

// What saves of the package left beside it (".<package name>-...").
inline QStringList SaveLeftovers(const QString& package)
{
    const QFileInfo info(package);
    return QDir(info.absolutePath())
        .entryList({ "." + info.fileName() + "-*" }, QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace vy::test
