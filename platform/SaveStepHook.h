#pragma once

#include <functional>

// A test can stop the process at every step of writing a file or a package
// (to kill a save at each moment and check what is left on disk). The program
// never sets it; an unset hook costs one test per step. Set it before any
// writing starts: it is read, not locked, by the threads that write.
namespace vy::SaveStepHook {

using Hook = std::function<void(const char* step)>;

void Set(Hook hook);
// Called by the writers at each step, with a short name of the step.
void Reached(const char* step);

} // namespace vy::SaveStepHook
