#include "model/Icon.h"

#include "model/Globals.h"
#include "model/PackagePictures.h"
#include "model/TripSegment.h"
#include "persistence/UberWriteable.h"
#include "persistence/XMLToolbox.h"
#include "stock/StockPictures.h"

#include <cmath>

#include <QPainter>
#include <algorithm>

namespace vy {

namespace {

// A mask picture's grey levels (black shows, white hides).
QImage GreyLevels(const Picture& mask)
{
    return mask.Image().convertToFormat(QImage::Format_Grayscale8);
}

// Draws grey levels into the picture's mask at the top left, at their own
// size; where they do not reach, the mask stays as it was.
void DrawIntoMask(Picture& picture, const QImage& grey)
{
    QImage& target = picture.Mask();
    if (target.isNull() || grey.isNull())
        return;
    const int width = std::min(target.width(), grey.width());
    const int height = std::min(target.height(), grey.height());
    for (int y = 0; y < height; ++y)
        std::copy_n(grey.constScanLine(y), width, target.scanLine(y));
}

// A new 32-bit picture of the given size with the image drawn into it (its
// own mask applied over white, as drawing a masked picture does).
PicturePtr CopyOf(const Picture& image, int width, int height)
{
    PicturePtr copy = Picture::Create(width, height, Qt::white);
    if (!copy)
        return nullptr;
    QPainter g(&copy->Image());
    if (width == image.Width() && height == image.Height())
        g.drawImage(QPoint(0, 0), image.ToArgb());
    else
        g.drawImage(QRect(0, 0, width, height),
            image.ToArgb().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return copy;
}

} // namespace

Icon::Icon(const PicturePtr& image, const PicturePtr& mask, double trailAngle)
    : mTrailAngle(trailAngle)
{
    if (!image)
        return;
    mImage = CopyOf(*image, image->Width(), image->Height());
    if (mImage && mask)
        DrawIntoMask(*mImage, GreyLevels(*mask));
}

Icon::Icon(const PicturePtr& image, const PicturePtr& mask, int width, int height, double trailAngle)
    : mTrailAngle(trailAngle)
{
    if (!image)
        return;
    mImage = CopyOf(*image, width, height);
    if (mImage && mask)
        DrawIntoMask(*mImage, GreyLevels(*mask).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Icon::Icon(const PicturePtr& picture, double trailAngle)
    : mTrailAngle(trailAngle)
    , mImage(picture)
{ }

std::shared_ptr<Icon> Icon::CreateDefaultJet()
{
    // The stock jet is made at its own size and scaled once to 64 x 64, once
    // for all trips: each gets a picture of its own whose pixels it shares
    // with the others until it draws into them (a project read from a file
    // replaces every one of them at once). Made again while the stock jet
    // cannot be had, as the stock pictures are.
    static std::shared_ptr<const Icon> jet;
    if (!jet || !jet->mImage)
        jet = Icon(JetRedWhite(), JetMask(), TripSegment::kDefaultJetTrailAngle).Clone(64, 64);
    return std::make_shared<Icon>(jet->mImage ? std::make_shared<Picture>(*jet->mImage) : nullptr, jet->mTrailAngle);
}

void Icon::SetImage(const PicturePtr& picture)
{
    if (!picture)
        return;
    PicturePtr copy = CopyOf(*picture, picture->Width(), picture->Height());
    if (!copy)
        return;
    mImage = copy;
    // The waiting mask stays waiting: every new picture gets it again.
    if (mTempMask)
        SetMask(mTempMask);
}

void Icon::SetMask(const PicturePtr& mask)
{
    if (!mask)
        return;
    if (!mImage) {
        mTempMask = mask;
        return;
    }
    DrawIntoMask(*mImage, GreyLevels(*mask));
}

PicturePtr Icon::GetMask() const
{
    if (!mImage)
        return mTempMask;
    // A picture without a mask gets an all-black one, which shows it whole,
    // so saving and reading the icon leaves it looking the same.
    const QImage& mask = mImage->Mask();
    return mask.isNull() ? nullptr : Picture::FromImage(mask);
}

std::shared_ptr<Icon> Icon::Clone() const
{
    return std::make_shared<Icon>(GetImage(), mImage ? GetMask() : nullptr, mTrailAngle);
}

std::shared_ptr<Icon> Icon::Clone(int width, int height) const
{
    return std::make_shared<Icon>(GetImage(), mImage ? GetMask() : nullptr, width, height, mTrailAngle);
}

namespace {
const QString kFolder = QStringLiteral("icons");
const QString kPicturePrefix = QStringLiteral("icon_");
const QString kMaskPrefix = QStringLiteral("mask_");
} // namespace

void Icon::HandleOpen(const QString& tag, const QString& folder)
{
    using namespace XMLToolbox;
    Globals::Assert(!folder.isEmpty(), QStringLiteral("Trying to load an icon when we can't find the icons folder"));
    const double angle = GetXMLParamNumber(tag, xmlParam_trailAngle(), 0);
    mTrailAngle = std::isfinite(angle) ? angle : 0.0;
    if (folder.isEmpty())
        return;
    // The picture first, so the mask goes straight into it; a mask alone waits.
    const QString id = GetXMLParamString(tag, xmlParam_fileID(), QString());
    if (const PicturePtr picture = PackagePictures::Load(folder, kFolder, kPicturePrefix, id))
        SetImage(picture);
    if (const PicturePtr mask = PackagePictures::Load(folder, kFolder, kMaskPrefix, id))
        SetMask(mask);
}

bool Icon::HandleSave(UberWriteable& writer, const QString& folder, const QString& id) const
{
    using namespace XMLToolbox;
    writer.WriteLine(MakeXMLEmptyTag(xmlTag(), xmlParam_fileID(), id, xmlParam_trailAngle(), mTrailAngle));
    if (folder.isEmpty())
        return false;
    // An icon without picture (its file was missing when it was read) saves
    // no picture, and no older picture may stay under this save's number.
    // The mask goes as it is kept (GetMask's copy would only be turned into
    // the file's colours once more).
    const QImage mask = mImage ? mImage->Mask() : mTempMask ? mTempMask->Image() : QImage();
    const bool pictureOk = mImage ? PackagePictures::Save(folder, kFolder, kPicturePrefix, id, mImage->Image())
                                  : PackagePictures::Remove(folder, kFolder, kPicturePrefix, id);
    const bool maskOk = !mask.isNull() ? PackagePictures::Save(folder, kFolder, kMaskPrefix, id, mask)
                                       : PackagePictures::Remove(folder, kFolder, kMaskPrefix, id);
    return pictureOk && maskOk;
}

} // namespace vy
