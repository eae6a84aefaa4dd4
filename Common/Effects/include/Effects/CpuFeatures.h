// Processor features the vector paths depend on: the set the processor has and the set the
// operating system enables, each a set of the flags below.
#pragma once

#include <cstdint>

inline constexpr uint32_t kCpuMmx = 1;
inline constexpr uint32_t kCpuSse = 2;
inline constexpr uint32_t kCpuSse2 = 4;
inline constexpr uint32_t kCpu3DNow = 8;

struct CpuFeatures {
    uint32_t present = 0;
    uint32_t enabled = 0;
};

void GetCpuFeatures(CpuFeatures& features);
// True when `flags` are all present and enabled.
bool HasCpuFeatures(uint32_t flags);
