#pragma once

#include "movie/CompressionSettings.h"
#include "movie/MovieOutputHost.h"

#include <QStringList>

namespace vy::test {

// Answers the output setup's questions from prepared answers and records
// what was asked, in order.
class ScriptedOutputHost : public MovieOutputHost
{
public:
    QStringList movieFileAnswers; // taken one per save dialog; empty = cancel
    QString sequenceFolderAnswer; // empty = cancel
    bool replaceAnswer = false;
    bool compressionAnswer = true;
    CompressionSettings compressionChoice;
    QList<bool> pickAnotherAnswers; // taken one per could-not-create dialog

    QStringList
        asked; // "movie:<folder>|<name>", "sequence:...", "replace:...", "compression", "pick:<message>", "message:..."
    QImage lastTestPicture;
    QStringList explanations; // of the could-not-create dialogs, in order

    QString AskMovieFile(const QString& folder, const QString& suggestedName) override
    {
        asked << "movie:" + folder + "|" + suggestedName;
        return movieFileAnswers.isEmpty() ? QString() : movieFileAnswers.takeFirst();
    }
    QString AskImageSequenceFolder(const QString& initialFolder, const QString& suggestedName) override
    {
        asked << "sequence:" + initialFolder + "|" + suggestedName;
        return sequenceFolderAnswer;
    }
    bool AskReplaceExisting(const QString& path) override
    {
        asked << "replace:" + path;
        return replaceAnswer;
    }
    bool AskCompressionSettings(const QImage& testPicture, int, int, CompressionSettings& chosen) override
    {
        asked << "compression";
        lastTestPicture = testPicture;
        chosen = compressionChoice;
        return compressionAnswer;
    }
    bool AskPickAnotherFile(const QString& message, const QString& explanation) override
    {
        asked << "pick:" + message;
        explanations << explanation;
        return pickAnotherAnswers.isEmpty() ? false : pickAnotherAnswers.takeFirst();
    }
    void ShowMessage(const QString& text) override { asked << "message:" + text; }
};

} // namespace vy::test
