#pragma once

#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>

// What the process holds, for tests and benchmarks that hold a layout's
// memory against what it was counted to need.
namespace vy::test {

// Bytes the heap holds now (small blocks and mapped ones).
inline int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks) + int64_t(info.hblkhd);
}

// The most memory the process has held since the last ResetPeak; -1 when
// the system cannot tell.
inline int64_t PeakResident()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// Starts PeakResident's count again from what is held now; false when the
// system cannot.
inline bool ResetPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

} // namespace vy::test
