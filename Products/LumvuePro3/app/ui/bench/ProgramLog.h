// What the started program prints for the start-up benchmarks: the monotonic clock, in
// nanoseconds, after a marker of its log.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The number after the last `marker` in the log; 0 when the program did not print it.
inline long long ClockAfter(const std::filesystem::path& log, const std::string& marker) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const size_t at = all.rfind(marker);
    return at == std::string::npos ? 0 : std::atoll(all.c_str() + at + marker.size());
}
