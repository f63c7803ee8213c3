/*
 * Saves a movie document and its video format as a project package through ProjectPackageWriter.
 * Begin opens a staging folder, WriteDataFile streams the XML data file, and Commit switches the
 * package in. While the data file is written, SavingInto gives the document a SavingHost in place
 * of its window's host. That host reports the staging folder as the project folder and numbers
 * icon and background files from 1. The window's host is put back once that scope ends. The data
 * file holds the root element with a version, the Format element, then whatever the document's
 * HandleSave writes.
 */
#include "project/ProjectWriter.h"

#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "project/ProjectFiles.h"
#include "project/ProjectPackageWriter.h"

#include <QCoreApplication>

namespace vy {

namespace {

// The document's project window as the pictures of a save see it: the
// package is the staging folder and the pictures are numbered from 1; the
// rest is the window's own.
class SavingHost : public ProjectHost
{
public:
    SavingHost(ProjectHost* window, const QString& folder)
        : mWindow(window)
        , mFolder(folder)
    { }

    void SetDirtyFlag(bool dirty) override
    {
        // A document may have no window host, so every forwarding call checks for null first.
        if (mWindow)
            mWindow->SetDirtyFlag(dirty);
    }
    QString GetProjectFolder() const override { return mFolder; }
    // Pre-increment, so the first ID is "1", then "2"; a new SavingHost per save restarts
    // numbering.
    QString GetNextIconFileID() override { return QString::number(++mIconFileID); }
    QString GetNextBackgroundFileID() override { return QString::number(++mBackgroundFileID); }
    PreviewHost* MovieView() const override { return mWindow ? mWindow->MovieView() : nullptr; }
    void ChangeInsertPointMode(int mode) override
    {
        if (mWindow)
            mWindow->ChangeInsertPointMode(mode);
    }
    void SetMovieLengthText() override
    {
        if (mWindow)
            mWindow->SetMovieLengthText();
    }
    std::shared_ptr<MovieHost> GetMovieDocument() const override
    {
        return mWindow ? mWindow->GetMovieDocument() : nullptr;
    }

private:
    ProjectHost* mWindow;
    QString mFolder;
    int mIconFileID = 0;
    int mBackgroundFileID = 0;
};

// While it lives, the document's segments write their pictures into the
// staging folder; then the document has its window back.
class SavingInto
{
public:
    // The member order (mDocument, mWindow, mHost) makes mWindow hold the old host before mHost is
    // built from it and before SetProjectHost replaces it.
    SavingInto(FxMovie& document, const QString& folder)
        : mDocument(document)
        , mWindow(document.GetProjectHost())
        , mHost(mWindow, folder)
    {
        mDocument.SetProjectHost(&mHost);
    }
    // Runs on every exit from the scope, including an exception, so the document never keeps a
    // host pointing at a dead SavingHost.
    ~SavingInto() { mDocument.SetProjectHost(mWindow); }
    SavingInto(const SavingInto&) = delete;
    SavingInto& operator=(const SavingInto&) = delete;

private:
    FxMovie& mDocument;
    ProjectHost* mWindow;
    SavingHost mHost;
};

bool WriteDataFile(UberWriteable& out, FxMovie& document, const VideoFormat& format)
{
    using namespace XMLToolbox;
    const QString version = QCoreApplication::applicationVersion().trimmed();
    out.WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    out.WriteLine(MakeXMLTag(ProjectFiles::RootElementName(), QStringLiteral("version"),
        version.isEmpty() ? QStringLiteral("2.9.1") : version));
    out.WriteLine(MakeXMLTag(ProjectFiles::FormatElementName(), QStringLiteral("width"), format.Width(),
                      QStringLiteral("height"), format.Height(), QStringLiteral("fps"), format.FPS())
        + XMLEncode(format.Name()) + MakeXMLEndTag(ProjectFiles::FormatElementName()));
    // The end tag is written even when HandleSave fails, so the file is closed; the failure is
    // still returned.
    const bool documentOk = document.HandleSave(out);
    out.WriteLine(MakeXMLEndTag(ProjectFiles::RootElementName()));
    return documentOk;
}

} // namespace

bool ProjectWriter::Save(const QString& package, FxMovie& document, const VideoFormat& format)
{
    // Cleared first so ErrorText describes only this call.
    mError.clear();
    ProjectPackageWriter writer;
    if (!writer.Begin(package)) {
        mError = writer.ErrorText();
        return false;
    }
    bool written = false;
    {
        // Scoped so the window's host is back before Commit runs, whether or not the write
        // succeeded.
        const SavingInto saving(document, writer.StagingFolder());
        written = writer.WriteDataFile([&](UberWriteable& out) { return WriteDataFile(out, document, format); });
    }
    // Commit is never attempted after a failed write, and the error text comes from whichever
    // writer step failed.
    if (!written || !writer.Commit()) {
        mError = writer.ErrorText();
        return false;
    }
    return true;
}

} // namespace vy
