// When a pixel loop is worth running on the parallel-loop runtime's threads. The loops run in
// parallel in every build: under ThreadSanitizer on LLVM's OpenMP runtime with its Archer tool
// (cmake/Lumvue.cmake), which makes the runtime's synchronisation visible to the sanitizer.
#pragma once

#include <cstdint>

inline bool WorthParallel(int64_t work, int64_t threshold) { return work >= threshold; }

// Samples from which a pixel routine runs its rows on the image library's row threads
// (`ForEachRow`). Those are plain threads that ThreadSanitizer sees.
inline constexpr int64_t kRowThreadSamples = 1 << 16;
