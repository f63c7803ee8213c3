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
    QStringList sequenceFolderAnswers; // taken one per sequence dialog, before sequenceFolderAnswer
    QString sequenceFolderAnswer; // empty = cancel
    bool replaceAnswer = false;
    bool compressionAnswer = true;
    CompressionSettings compressionChoice;
    QList<bool> pickAnotherAnswers; // taken one per could-not-create dialog

    QStringList
        asked; // "movie:<folder>|<name>", "sequence:...", "replace:...", "compression", "pick:<message>", "message:..."
    QImage lastTestPicture;
    QStringList explanations; // of the could-not-create dialogs, in order

    Refusal lastRefusal; // what the last save dialog was to refuse

    QString AskMovieFile(const QString& folder, const QString& suggestedName, const Refusal& refusal) override
    {
        asked << "movie:" + folder + "|" + suggestedName;
        lastRefusal = refusal;
        return movieFileAnswers.isEmpty() ? QString() : movieFileAnswers.takeFirst();
    }
    QString AskImageSequenceFolder(
        const QString& initialFolder, const QString& suggestedName, const Refusal& refusal) override
    {
        asked << "sequence:" + initialFolder + "|" + suggestedName;
        lastRefusal = refusal;
        return sequenceFolderAnswers.isEmpty() ? sequenceFolderAnswer : sequenceFolderAnswers.takeFirst();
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
