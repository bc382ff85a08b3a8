#pragma once
// Memory figures of this process, from /proc/self/status.

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

// A memory figure of this process in MiB: "VmRSS" (resident now) or "VmHWM"
// (the most resident so far).
inline double ProcessMemoryMiB(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    }
    return 0;
}

// Starts "VmHWM" again from what is resident now, so that it shows the peak
// of what runs afterwards; false when the kernel does not allow it. Memory
// the allocator keeps after it was freed goes back to the system first: it
// would hide what runs afterwards takes again.
inline bool ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
