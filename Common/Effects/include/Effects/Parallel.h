// libgomp is not built for ThreadSanitizer: its barriers are invisible there, so every parallel
// loop reads as a race on the loop's captured state. Under that sanitizer the loops run on one
// thread; the address-sanitizer and plain builds run them in parallel.
#pragma once

#include <cstdint>

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kParallelLoops = false;
#else
inline constexpr bool kParallelLoops = true;
#endif

inline bool WorthParallel(int64_t work, int64_t threshold) { return kParallelLoops && work >= threshold; }

// Samples from which a pixel routine runs its rows on the image library's row threads
// (`ForEachRow`). Those are plain threads that ThreadSanitizer sees, so they stay parallel under it.
inline constexpr int64_t kRowThreadSamples = 1 << 16;
