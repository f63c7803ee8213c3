#include "project/ProjectReader.h"

#include "model/BackgroundSegment.h"
#include "movie/FxMovie.h"
#include "movie/VideoFormat.h"
#include "movie/VideoFormatRegistry.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"
#include "platform/UserMessage.h"
#include "project/ProjectFiles.h"
#include "project/ProjectReadingHost.h"

#include <exception>

namespace vy {

ProjectReader::ProjectReader(const VideoFormatRegistry& formats)
    : mFormats(formats)
{ }

ProjectReader::~ProjectReader() = default;

bool ProjectReader::Read(const QString& folder, const QString& text, const Defaults& defaults)
{
    mDocument.reset();
    mHost.reset();
    mFormat.reset();
    mNewFormat = false;
    mError.clear();

    // The project's format: one known here, or one made from the file's
    // numbers; without a usable one the reader keeps its own.
    const QString name = XMLToolbox::XMLDecode(XMLToolbox::GetXMLTagRegion(text, ProjectFiles::FormatElementName()));
    std::shared_ptr<VideoFormat> format = name.isEmpty() ? nullptr : ProjectVideoFormat(name, text);
    mNewFormat = format && !mFormats.VideoFormatNameExists(name, true);
    if (!format)
        format = defaults.mFormat;
    mFormat = format;

    // Read into a document of its own, which sees only the package it comes from.
    mHost = std::make_unique<ProjectReadingHost>(folder, format->Width(), format->Height(), format->FPS());
    mHost->Preview().mBackdropWrapsX = defaults.mBackdropWrapsX;
    mHost->Preview().mBackdropWrapsY = defaults.mBackdropWrapsY;
    mDocument = FxMovie::Create(mHost.get());
    // What the file may leave out stays as the reader has it.
    mDocument->SetLeadFrames(defaults.mLeadInFrames, defaults.mLeadOutFrames);
    mDocument->GetBackgroundSegment()->mFrameBackdrop
        = defaults.mBackdropForFormat ? defaults.mBackdropForFormat(*format) : nullptr;
    if (!mDocument->GetBackgroundSegment()->mFrameBackdrop)
        return false;
    try {
        mDocument->HandleOpen(text);
    } catch (const std::exception& e) {
        mError = QStringLiteral("The project could not be read: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
    // Checked before the project is shown or drawn.
    mError = mDocument->DrawingBudgetRefusal();
    return mError.isEmpty();
}

std::shared_ptr<VideoFormat> ProjectReader::ProjectVideoFormat(const QString& name, const QString& text) const
{
    if (mFormats.VideoFormatNameExists(name, true))
        return mFormats.GetNamedVideoFormat(name);
    const QString tag = XMLToolbox::GetXMLTag(text, ProjectFiles::FormatElementName());
    const int width = RealToInt(XMLToolbox::GetXMLParamNumber(tag, QStringLiteral("width"), 720));
    const int height = RealToInt(XMLToolbox::GetXMLParamNumber(tag, QStringLiteral("height"), 480));
    const int fps = RealToInt(XMLToolbox::GetXMLParamNumber(tag, QStringLiteral("fps"), 29));
    // A format from a file is checked like one typed into the custom-format dialog.
    if (!VideoFormat::IsValidSize(width, height) || !VideoFormat::IsValidFPS(fps)) {
        ShowUserMessage(QStringLiteral("The project's video format \"%1\" (%2x%3 at %4 frames per second) is not "
                                       "usable; the window keeps its current format.")
                            .arg(name)
                            .arg(width)
                            .arg(height)
                            .arg(fps));
        return nullptr;
    }
    return VideoFormat::Create(name, width, height, fps);
}

} // namespace vy
