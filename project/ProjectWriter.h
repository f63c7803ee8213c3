#pragma once

#include <QString>

namespace vy {

class FxMovie;
class VideoFormat;

// Saves a project: a movie document and its video format written as a
// package, built beside the old one and switched in whole (see
// ProjectPackageWriter). The data file holds the root element, the Format
// element and the document's share; the document's pictures are written into
// the new package, numbered from 1 for each save.
class ProjectWriter
{
public:
    // Writes the project as the package at `package` (one reached through a
    // link is saved where the link leads). False when it could not be saved:
    // the old package is then as it was.
    bool Save(const QString& package, FxMovie& document, const VideoFormat& format);

    // Why the last Save failed, in plain words.
    const QString& ErrorText() const { return mError; }

private:
    QString mError;
};

} // namespace vy
