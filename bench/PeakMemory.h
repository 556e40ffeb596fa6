#pragma once

// Peak resident memory of the benchmark process: how much a measured run grew it, which tells
// a writer that streams from one that keeps its whole output.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace bench {

// Kibibytes of a line of /proc/self/status ("VmHWM", "VmRSS"); 0 where there is none.
inline long statusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return 0;
}

// Starts a new peak: the high-water mark falls back to the current resident size.
inline void resetPeakRss() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
}

// Runs `work` timed, and answers by how many KiB it raised the peak; the measuring is untimed.
template <class Work> long peakGrowthKiB(benchmark::State& state, Work&& work) {
    state.PauseTiming();
    resetPeakRss();
    const long before = statusKiB("VmHWM");
    state.ResumeTiming();
    work();
    state.PauseTiming();
    const long growth = statusKiB("VmHWM") - before;
    state.ResumeTiming();
    return growth;
}

} // namespace bench
