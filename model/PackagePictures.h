#pragma once

#include "platform/Picture.h"

#include <QString>

// The BMP members of a project package ("icons/icon_1.bmp",
// "backgrounds/image_1.bmp", ...). Project files name them by a `fileID`;
// only plain numbers are accepted and every path must stay inside the
// package, so a crafted file can neither read nor overwrite anything else.
namespace vy::PackagePictures {

// A number of one to nine digits, as the saves hand out.
bool IsValidFileID(const QString& id);

// The member's picture (its colour only; masks are members of their own);
// nullptr when the id is not valid, the file is missing, unreadable, or lies
// outside the package once links are resolved.
PicturePtr Load(const QString& package, const QString& folder, const QString& prefix, const QString& id);

// Writes the image as the member's BMP file, making the sub-folder when
// needed. False when the id is not valid, the place lies outside the package,
// or the folder or file cannot be made (the cause then in
// CheckedFile::LastFailureText).
bool Save(const QString& package, const QString& folder, const QString& prefix, const QString& id, const QImage& image);

// Removes the member when it exists (a member this save has no picture for
// must not keep an older picture under its number). False when it stays.
bool Remove(const QString& package, const QString& folder, const QString& prefix, const QString& id);

} // namespace vy::PackagePictures
