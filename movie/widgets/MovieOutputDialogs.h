#pragma once

#include "movie/MovieOutputHost.h"

#include <QPointer>
#include <QWidget>

namespace vy {

// The project window's answers to the output setup's questions: the save
// dialogs, the compression dialog and the message dialogs, each modal to
// the window.
class MovieOutputDialogs : public MovieOutputHost
{
public:
    explicit MovieOutputDialogs(QWidget* window);

    QString AskMovieFile(const QString& folder, const QString& suggestedName, const Refusal& refusal) override;
    QString AskImageSequenceFolder(
        const QString& initialFolder, const QString& suggestedName, const Refusal& refusal) override;
    bool AskReplaceExisting(const QString& path) override;
    bool AskCompressionSettings(const QImage& testPicture, int width, int height, CompressionSettings& chosen) override;
    bool AskPickAnotherFile(const QString& message, const QString& explanation) override;
    void ShowMessage(const QString& text) override;

private:
    QPointer<QWidget> mWindow;
};

} // namespace vy
