#include "movie/MovieOutputSetup.h"

#include "movie/CompressionSettings.h"
#include "movie/ImageSequenceWriter.h"
#include "movie/MovWriter.h"
#include "movie/MovieOutputHost.h"
#include "platform/NativePath.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>

namespace vy {

namespace {
const QString kMovieExtension = QStringLiteral(".mov");

// The name before the last ".", or the whole name.
QString BaseName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// The same path when its name is its base name plus the extension,
// otherwise that name in the same folder.
QString WithExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString name = BaseName(info.fileName()) + extension;
    return name == info.fileName() ? path : info.dir().filePath(name);
}

bool ExistsOrDangles(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The absolute path with its links resolved as far as it exists; a name yet
// to be made stays after that as it was given.
QString ResolvedPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    std::error_code failed;
    const std::filesystem::path resolved
        = std::filesystem::weakly_canonical(NativePath::Encode(absolute).toStdString(), failed);
    return failed ? absolute : QDir::cleanPath(NativePath::Decode(QByteArray::fromStdString(resolved.native())));
}

// Whether `inner` lies below `outer` (both resolved).
bool IsBelow(const QString& inner, const QString& outer)
{
    return inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'))
        && inner.size() > outer.size();
}

// The item's name as a message shows it ("/" has none of its own).
QString ShownName(const QString& path)
{
    const QString name = NativePath::Display(QFileInfo(path).fileName());
    return name.isEmpty() ? QDir::toNativeSeparators(NativePath::Display(path)) : name;
}
} // namespace

MovieOutputSetup::MovieOutputSetup(MovieOutputHost& host)
    : mDocumentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
    , mUserMoviesFolder(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation))
    , mHomeFolder(QDir::homePath())
    , mHost(host)
{ }

bool MovieOutputSetup::IsWritable(const QString& folder) const
{
    if (mFolderIsWritable)
        return mFolderIsWritable(folder);
    // Permission bits say nothing on read-only disks or for some users: try it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".voyent-probe-XXXXXX")));
    return probe.open();
}

QString MovieOutputSetup::GetMoviesFolder() const
{
    if (!mProjectFolder.isEmpty()) {
        const QDir parent = QFileInfo(mProjectFolder).absoluteDir();
        if (parent.exists())
            return parent.absolutePath();
    }
    if (!mDocumentsFolder.isEmpty()) {
        QDir movies = QFileInfo(mDocumentsFolder).absoluteDir();
        if (movies.cd(QStringLiteral("Movies")))
            return movies.absolutePath();
    }
    if (!mUserMoviesFolder.isEmpty() && QFileInfo(mUserMoviesFolder).isDir())
        return QFileInfo(mUserMoviesFolder).absoluteFilePath();
    return {};
}

QString MovieOutputSetup::DialogFolder() const
{
    const QString folder = GetMoviesFolder();
    return folder.isEmpty() ? mHomeFolder : folder;
}

QString MovieOutputSetup::Refusal(const QString& chosen) const
{
    if (mProjectFolder.isEmpty() || chosen.isEmpty())
        return {};
    const QString package = ResolvedPath(mProjectFolder);
    const QString item = ResolvedPath(chosen);
    const QString again = QStringLiteral(" Please choose another name or place.");
    if (item == package)
        return QStringLiteral("\u201C%1\u201D is the package of this project: the export would replace the project.")
                   .arg(ShownName(chosen))
            + again;
    if (IsBelow(package, item))
        return QStringLiteral("\u201C%1\u201D holds the package of this project, \u201C%2\u201D: the export would "
                              "replace the project.")
                   .arg(ShownName(chosen), ShownName(mProjectFolder))
            + again;
    if (IsBelow(item, package))
        return QStringLiteral("\u201C%1\u201D is inside the package of this project, \u201C%2\u201D, which holds the "
                              "project's own files.")
                   .arg(ShownName(chosen), ShownName(mProjectFolder))
            + again;
    return {};
}

QString MovieOutputSetup::AskUntilTaken(
    const std::function<QString(const QString&)>& refusal, const std::function<QString()>& ask) const
{
    // The dialog refuses in place; an answer refused all the same is asked again.
    for (;;) {
        const QString chosen = ask();
        if (chosen.isEmpty())
            return {};
        const QString why = refusal(chosen);
        if (why.isEmpty())
            return chosen;
        mHost.ShowMessage(why);
    }
}

QString MovieOutputSetup::MovieRefusal(const QString& chosen) const
{
    const QString why = Refusal(chosen);
    return why.isEmpty() ? Refusal(WithExtension(chosen, kMovieExtension)) : why;
}

QString MovieOutputSetup::GetMovieFile(bool forceDialog)
{
    QString name = QStringLiteral("Voyent") + kMovieExtension;
    if (!mProjectFolder.isEmpty())
        name = BaseName(QFileInfo(mProjectFolder).fileName()) + kMovieExtension;

    // Without a folder of the user's the movie goes nowhere unasked.
    const QString folder = GetMoviesFolder();
    QString candidate;
    if (!forceDialog && !folder.isEmpty()) {
        const QDir dir(folder);
        candidate = dir.filePath(name);
        // The search must end: after so many taken names the user picks one.
        for (int n = 1; ExistsOrDangles(candidate); ++n) {
            if (n > kMaxNameTries) {
                candidate.clear();
                break;
            }
            candidate = dir.filePath(QStringLiteral("Voyent %1").arg(n) + kMovieExtension);
        }
    }
    if (forceDialog || candidate.isEmpty() || !IsWritable(QFileInfo(candidate).absolutePath())) {
        const MovieOutputHost::Refusal refusal = [this](const QString& path) { return MovieRefusal(path); };
        const QString chosen
            = AskUntilTaken(refusal, [&] { return mHost.AskMovieFile(DialogFolder(), name, refusal); });
        if (chosen.isEmpty())
            return {};
        candidate = WithExtension(chosen, kMovieExtension);
        // The dialog asked about the name the user typed, not about this one.
        if (candidate != chosen && ExistsOrDangles(candidate) && !mHost.AskReplaceExisting(candidate))
            return {};
    }
    return candidate;
}

QString MovieOutputSetup::GetImageSequenceFolder()
{
    const MovieOutputHost::Refusal refusal = [this](const QString& path) { return Refusal(path); };
    const QString chosen = AskUntilTaken(refusal,
        [&] { return mHost.AskImageSequenceFolder(DialogFolder(), QStringLiteral("Image Sequence"), refusal); });
    if (chosen.isEmpty())
        return {};
    const QFileInfo info(chosen);
    if (info.exists() || info.isSymLink()) {
        const bool emptyFolder = info.isDir() && !info.isSymLink()
            && QDir(chosen).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (!emptyFolder) {
            // Never write over what is there without asking; what is replaced
            // goes to the trash, where the user can get it back.
            if (!mHost.AskReplaceExisting(chosen))
                return {};
            // Qt 6.4 falls back to the working folder when the user's data
            // folder is missing, so make sure it exists first.
            QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
            QString inTrash;
            if (!QFile::moveToTrash(chosen, &inTrash) || QFileInfo(inTrash).isRelative()) {
                mHost.ShowMessage(QStringLiteral("Voyent Zozovo Vor could not move \"%1\" to the trash.")
                                      .arg(QDir::toNativeSeparators(chosen)));
                return {};
            }
        }
    }
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(chosen).toStdString(), made);
    if (made || !QFileInfo(chosen).isDir()) {
        mHost.ShowMessage(QStringLiteral("Voyent Zozovo Vor could not create the folder \"%1\".\n%2.")
                              .arg(QDir::toNativeSeparators(chosen), SystemErrorText(made ? made.value() : EEXIST)));
        return {};
    }
    return QFileInfo(chosen).absoluteFilePath();
}

QString MovieOutputSetup::CouldntCreateMessage(int errorCode, const QString& fileName, QString* explanation)
{
    const QString start = QStringLiteral("Voyent Zozovo Vor could not create the movie file ");
    const QString ask = QStringLiteral("  Do you want to pick another file?");
    QString message;
    QString why = QStringLiteral("It is possible that picking a different file could help.");
    switch (errorCode) {
    case EACCES:
    case EPERM:
    case EROFS:
        message = start + fileName + QStringLiteral(" because it was denied access.") + ask;
        why = QStringLiteral("Access can be denied for various reasons, but it often can result in trying to write "
                             "to a system folder, another user's folder, or a write protected disk.");
        break;
    case EBUSY:
    case ETXTBSY:
        message = start + fileName + QStringLiteral(" because the file was in use.") + ask;
        why = QStringLiteral(
            "To use this file you may need to close the file in another application, or quit that application.");
        break;
    case 0:
        message = QStringLiteral("Voyent Zozovo Vor could not create the movie file for unknown reasons.") + ask;
        break;
    default:
        message = start + fileName + QStringLiteral(" because of an error (#%1).").arg(errorCode) + ask;
        break;
    }
    if (explanation)
        *explanation = why;
    return message;
}

std::unique_ptr<FrameWriter> MovieOutputSetup::SetupOutput(int exportType, bool forceDialog)
{
    if (exportType == kExportImageSequence) {
        const QString folder = GetImageSequenceFolder();
        if (folder.isEmpty())
            return nullptr;
        auto writer = std::make_unique<ImageSequenceWriter>(folder, mWidth, mHeight);
        if (!writer->Open()) {
            mHost.ShowMessage(writer->ErrorText());
            return nullptr;
        }
        return writer;
    }
    if (exportType != kExportCompressed && exportType != kExportUncompressed)
        return nullptr;

    // "Pick another file" goes round again, with the save dialog and, for
    // compressed movies, the compression dialog.
    for (;; forceDialog = true) {
        const QString path = GetMovieFile(forceDialog);
        if (path.isEmpty())
            return nullptr;
        CompressionSettings settings = CompressionSettings::Uncompressed();
        if (exportType == kExportCompressed) {
            // Asked before the file exists, so a cancel leaves nothing behind.
            const QImage test = mTestPicture ? mTestPicture() : QImage();
            if (!mHost.AskCompressionSettings(test, mWidth, mHeight, settings))
                return nullptr;
        }
        auto writer = std::make_unique<MovWriter>(path, mWidth, mHeight, mFPS, settings);
        if (writer->Open())
            return writer;
        QString explanation;
        const QString message = CouldntCreateMessage(writer->ErrorCode(), QFileInfo(path).fileName(), &explanation);
        // The cause in plain words, which the numbered messages lack.
        if (!writer->ErrorText().isEmpty())
            explanation += QStringLiteral("\n\n") + writer->ErrorText();
        if (!mHost.AskPickAnotherFile(message, explanation))
            return nullptr;
    }
}

} // namespace vy
