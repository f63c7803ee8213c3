#pragma once

#include "model/PreviewHost.h"
#include "model/ProjectHost.h"

#include <QList>
#include <QString>

namespace vy::test {

// A project window that only keeps count: of the changed marks, the pictures
// numbered for a save, the insert modes asked for and the length texts.
// Fakes with a canvas derive from it and name the canvas in MovieView().
class FakeProjectHost : public ProjectHost
{
public:
    QString mFolder;
    bool mDirty = false;
    int mDirtyMarks = 0;
    int mIconFileID = 0;
    int mBackgroundFileID = 0;
    QList<int> mInsertModes;
    int mLengthTexts = 0;

    void SetDirtyFlag(bool dirty) override
    {
        mDirty = dirty;
        mDirtyMarks += dirty ? 1 : 0;
    }
    QString GetProjectFolder() const override { return mFolder; }
    QString GetNextIconFileID() override { return QString::number(++mIconFileID); }
    QString GetNextBackgroundFileID() override { return QString::number(++mBackgroundFileID); }
    PreviewHost* MovieView() const override { return nullptr; }
    // As the window does: the canvas takes the mode.
    void ChangeInsertPointMode(int mode) override
    {
        mInsertModes << mode;
        if (PreviewHost* view = MovieView())
            view->mInsertMode = mode;
    }
    void SetMovieLengthText() override { ++mLengthTexts; }

    // What a save does first.
    void BeginSave(const QString& folder)
    {
        mFolder = folder;
        mIconFileID = 0;
        mBackgroundFileID = 0;
    }
    void ClearMarks()
    {
        mDirty = false;
        mDirtyMarks = 0;
        mInsertModes.clear();
    }
};

} // namespace vy::test
