#pragma once

#include <QString>
#include <sys/types.h>

namespace vy {

// Which item a path named when it was taken (its device and inode), so that
// a writer can tell at the end whether the file or folder it wrote into is
// still there, or was removed or replaced meanwhile.
class FileIdentity
{
public:
    enum class Status { Same, Gone, Replaced };

    // Names nothing when nothing is at the path.
    static FileIdentity Of(const QString& path);
    Status Check(const QString& path) const;

    // Why a writer's output is not where it was written, in plain words
    // without a full stop ("The folder no longer exists"); empty for Same.
    QString Explain(Status status, const QString& path, const QString& what) const;

private:
    bool mValid = false;
    bool mFolder = false;
    dev_t mDevice = 0;
    ino_t mInode = 0;
};

} // namespace vy
