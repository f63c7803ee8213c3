/*
 * Holds a layer's backdrop picture at the project's frame size. Reading a project fills it from a
 * picture in the package's backgrounds folder, and saving writes it back there beside the XML
 * settings tag. Drawing records the backdrop as a picture operation for the frame surface. Opening
 * and saving share the settings tag's startFrame and fileID attributes.
 */
#include "model/BackgroundSegment.h"

#include "model/PackagePictures.h"
#include "model/PictureOp.h"
#include "model/PreviewHost.h"
#include "model/ProjectHost.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "platform/RealToInt.h"

#include <QPainter>
#include <algorithm>

namespace vy {

std::shared_ptr<BackgroundSegment> BackgroundSegment::Create(const std::shared_ptr<Layer>& layer)
{
    std::shared_ptr<BackgroundSegment> segment(new BackgroundSegment());
    // The segment joins its layer before it is returned to the caller.
    JoinLayer(segment, layer);
    return segment;
}

void BackgroundSegment::SetImage(const PicturePtr& picture)
{
    // A null picture, or a segment with no backdrop yet, changes nothing. Otherwise the picture is
    // centred onto the existing backdrop rather than replacing it.
    if (!picture || !mFrameBackdrop)
        return;
    PreviewHost::CenterSourceOnDestination(*mFrameBackdrop, *picture);
}

namespace {
const QString kFolder = QStringLiteral("backgrounds");
const QString kPrefix = QStringLiteral("image_");
} // namespace

bool BackgroundSegment::HandleSave(UberWriteable& writer)
{
    using namespace XMLToolbox;
    writer.WriteLine(MakeXMLTag(xmlTag(), xmlParam_type(), QStringLiteral("background")));
    ProjectHost* window = GetMainWindow();
    // Each save numbers its pictures from 1, so this is "1".
    const QString id = window ? window->GetNextBackgroundFileID() : QString();
    writer.WriteLine(MakeXMLEmptyTag(xmlTag_Settings(), xmlParam_startFrame(), mStartFrame, xmlParam_fileID(), id));
    // Without a window the save reports failure. With a window but no project folder or no
    // backdrop, only the XML is written and the save still counts as done.
    bool ok = window != nullptr;
    const QString folder = window ? window->GetProjectFolder() : QString();
    if (!folder.isEmpty() && mFrameBackdrop)
        ok = PackagePictures::Save(folder, kFolder, kPrefix, id, mFrameBackdrop->Image());
    writer.WriteLine(MakeXMLEndTag(xmlTag()));
    return ok;
}

void BackgroundSegment::HandleOpen(const QString& text)
{
    using namespace XMLToolbox;
    const QString settings = SettingsTag(text);
    // A missing startFrame attribute reads as 0.
    mStartFrame = RealToInt(GetXMLParamNumber(settings, xmlParam_startFrame(), 0));
    const QString id = GetXMLParamString(settings, xmlParam_fileID(), QString());
    const ProjectHost* window = GetMainWindow();
    const QString folder = window ? window->GetProjectFolder() : QString();
    // Outside a package, or without a readable picture, the backdrop stays.
    if (folder.isEmpty())
        return;
    if (const PicturePtr picture = PackagePictures::Load(folder, kFolder, kPrefix, id))
        SetImage(picture);
}

void BackgroundSegment::DrawOnTimeLine(QPainter& g, const Rect& rect, const TimeRange&)
{
    DrawWholeRowBar(g, rect);
}

void BackgroundSegment::LayerIthFrameOverImage(int frame, Picture& picture)
{
    DrawRecordedFrame(frame, picture);
}

void BackgroundSegment::RecordFrame(int, QSize surface, FrameOps& ops)
{
    // A segment without a backdrop records no operation for the frame.
    if (mFrameBackdrop)
        ops.push_back(std::make_shared<PictureOp>(mFrameBackdrop, surface));
}

} // namespace vy
