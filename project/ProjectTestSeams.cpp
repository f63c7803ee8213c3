/*
 * Keeps the disk that tests choose in one process-wide value, returned by CurrentDisk.
 */
#include "project/ProjectTestSeams.h"

namespace vy::ProjectTestSeams {

namespace {
// Both switches start off, and the program never sets them.
Disk gDisk;
} // namespace

void SetDisk(const Disk& disk)
{
    gDisk = disk;
}

const Disk& CurrentDisk()
{
    return gDisk;
}

} // namespace vy::ProjectTestSeams
