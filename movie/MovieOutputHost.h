#pragma once

#include <QImage>
#include <QString>

namespace vy {

class CompressionSettings;

// The questions the movie output setup asks the user. The project window's
// dialogs answer them; tests answer with a script. Every dialog is modal.
class MovieOutputHost
{
public:
    virtual ~MovieOutputHost() = default;

    // Save dialog for a movie file, opening in `folder` with the suggested
    // name. The chosen absolute path, or empty when cancelled.
    virtual QString AskMovieFile(const QString& folder, const QString& suggestedName) = 0;
    // "Save Image Sequence" dialog for a new folder. Empty when cancelled.
    virtual QString AskImageSequenceFolder(const QString& initialFolder, const QString& suggestedName) = 0;
    // Something already has the chosen name: may it go to the trash?
    virtual bool AskReplaceExisting(const QString& path) = 0;
    // The Compression Settings dialog on the test picture, for frames of the
    // given size. False when cancelled.
    virtual bool AskCompressionSettings(const QImage& testPicture, int width, int height, CompressionSettings& chosen)
        = 0;
    // The could-not-create dialog: true for "Pick another file".
    virtual bool AskPickAnotherFile(const QString& message, const QString& explanation) = 0;
    // A plain message box.
    virtual void ShowMessage(const QString& text) = 0;
};

} // namespace vy
