#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace vy {

class CompressionSettings;

// The questions the movie output setup asks the user. The project window's
// dialogs answer them; tests answer with a script. Every dialog is modal.
class MovieOutputHost
{
public:
    virtual ~MovieOutputHost() = default;

    // Why an item may not be chosen, or empty when it may.
    using Refusal = std::function<QString(const QString& path)>;

    // Save dialog for a movie file, opening in `folder` with the suggested
    // name. The chosen absolute path, or empty when cancelled. An item that
    // `refusal` gives a reason for is not taken: the reason is shown and the
    // user chooses again.
    virtual QString AskMovieFile(const QString& folder, const QString& suggestedName, const Refusal& refusal) = 0;
    // "Save Image Sequence" dialog for a new folder, refusing as above. Empty when cancelled.
    virtual QString AskImageSequenceFolder(
        const QString& initialFolder, const QString& suggestedName, const Refusal& refusal)
        = 0;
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
