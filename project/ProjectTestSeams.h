#pragma once

// Every switch of the project layer through which tests make a fault inside
// the process that they cannot make from outside it. The program never sets
// one. The steps of a save and a disk that fills up are the platform layer's
// switches (platform/PlatformTestSeams.h). The tests that set a switch are
// found by the name of its setter: grep -rn SetDisk tests/
namespace vy::ProjectTestSeams {

// ---- Disks without the atomic exchange or file links -------------------------
// noRenameFlags: a save puts its package in place as on a disk whose rename
// takes no flags: without the atomic exchange of two names it switches the
// old package and the new one in two renames, the old package first set
// aside under a hidden name that the next opening puts back; without the
// rename that refuses to replace an item, a new package goes in by a plain
// rename once nothing is seen under its name.
// noLinks: the user's files in the old package are copied into the new one,
// as on a disk without file links (FAT).
struct Disk
{
    bool noRenameFlags = false;
    bool noLinks = false;
};
void SetDisk(const Disk& disk);
// Read by ProjectPackageWriter at each save.
const Disk& CurrentDisk();

} // namespace vy::ProjectTestSeams
