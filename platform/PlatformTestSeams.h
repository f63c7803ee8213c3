#pragma once

#include <QtGlobal>
#include <functional>

// Every switch of the platform layer through which tests make a fault inside
// the process that they cannot make from outside it. The program never sets
// one; unset, each costs one check where it is read. Set them before writing
// starts and clear them after: the threads that write read them unlocked.
// Faults a test can make from outside the process are made there instead: a
// file size limit (tests/support/FileSizeLimit.h) or a small disk of its own
// (tests/support/SmallDisk.h). The persistence layer's switches are in
// persistence/PersistenceTestSeams.h, the project layer's in
// project/ProjectTestSeams.h. The tests that set a switch are found by the
// name of its setter (grep -rn SetSaveStepHook tests/, and so on).
namespace vy::PlatformTestSeams {

// ---- Save steps --------------------------------------------------------------
// The writers report each step of writing a file or a package, with a short
// name, on the thread that takes it: CheckedFile "file opened", "file
// written", "file committed"; ProjectPackageWriter (project/) "staging folder
// made", "foreign entry kept", "package staged", "old package set aside",
// "package switched", "save finished", and while an old package goes "old
// data file removed", "old package item removed", "old package removal
// stopped". The hook sees every step.
using StepHook = std::function<void(const char* step)>;
void SetSaveStepHook(StepHook hook);
// Called by the writers at each step.
void SaveStepReached(const char* step);

// ---- A disk that fills up ----------------------------------------------------
// Once `bytes` more bytes went into checked files (all of them together, as on
// one disk), every further write fails with the error number given. The write
// that crosses the limit keeps its first part and is reported as written, as a
// buffered write is; the failure shows when the file is finished. A negative
// count ends it. Tests set it through tests/support/InjectedWriteFailure.h.
void FailCheckedWritesAfter(qint64 bytes, int error);
// Called by CheckedFile before each write: how many of `length` bytes go
// through; when fewer, `error` is the error number to fail with.
qint64 CheckedWriteAllowance(qint64 length, int& error);

} // namespace vy::PlatformTestSeams
