#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace vy {

class FrameWriter;
class MovieOutputHost;

// Output kinds of a render, as the output-format dialog gives them.
enum ExportType {
    kExportCancelled = -1,
    kExportCompressed = 0, // .mov with the Compression Settings dialog
    kExportUncompressed = 1, // .mov, uncompressed RGB, no dialog
    kExportImageSequence = 2 // folder of numbered JPEG pictures
};

// Chooses where an export goes and opens the writer for it: the movie file's
// name and folder (without asking when it can), the compression dialog, the
// image-sequence folder, and the could-not-create dialog with its retry.
class MovieOutputSetup
{
public:
    explicit MovieOutputSetup(MovieOutputHost& host);

    // The project package, or empty for a project never saved.
    QString mProjectFolder;
    // Where "Movies" is looked for (beside Documents) and the desktop's own
    // videos folder, as the desktop names them; the home folder, where the
    // save dialogs open when neither is there.
    QString mDocumentsFolder;
    QString mUserMoviesFolder;
    QString mHomeFolder;
    // Frame size and rate of the current video format.
    int mWidth = 720;
    int mHeight = 480;
    double mFPS = 29.97;
    // The picture the compression dialog shows.
    std::function<QImage()> mTestPicture;
    // Whether a new file may be made in a folder: a real try unless set.
    // The movie library's one switch for tests: they run as root, who may
    // write in any folder that a user could not, so a test answers for the
    // folder here.
    std::function<bool(const QString& folder)> mFolderIsWritable;

    // Asks what it must and opens the writer. Null when the export must not
    // go on (the user cancelled, or a message was already shown). With
    // forceDialog a movie's file is chosen in the save dialog.
    std::unique_ptr<FrameWriter> SetupOutput(int exportType, bool forceDialog = false);

    // The folder that holds the project package, else "Movies" beside the
    // Documents folder, else the desktop's videos folder; empty when there is
    // none of them (the program's own folder is not the user's).
    QString GetMoviesFolder() const;
    // The movie file: the project's name (or "Voyent") with ".mov" in the
    // default folder, else the first free "Voyent n.mov"; a save dialog when
    // asked to, when there is no default folder, no name is free or the
    // folder cannot be written. Empty when cancelled. Always ends in ".mov".
    QString GetMovieFile(bool forceDialog);
    // The new, empty folder of an image sequence, created; empty when the
    // user cancelled or it could not be made (a message was shown then).
    QString GetImageSequenceFolder();

    // Why an export may not go to `chosen`, or empty when it may: the open
    // project's own package, a folder that holds it and anything inside it
    // are never replaced or written into. Paths compare with links resolved.
    QString Refusal(const QString& chosen) const;

    // The could-not-create dialog's texts for a system error number.
    static QString CouldntCreateMessage(int errorCode, const QString& fileName, QString* explanation);

    // The search for a free numbered name gives up after this many tries.
    static constexpr int kMaxNameTries = 1024;

private:
    bool IsWritable(const QString& folder) const;
    // Where the save dialogs open: the default folder, else the home folder.
    QString DialogFolder() const;
    // A movie is refused for the chosen item and for its ".mov" file alike.
    QString MovieRefusal(const QString& chosen) const;
    // What `ask` answers once `refusal` takes it; empty when the user cancelled.
    QString AskUntilTaken(
        const std::function<QString(const QString&)>& refusal, const std::function<QString()>& ask) const;

    MovieOutputHost& mHost;
};

} // namespace vy
