#include "PixelMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

uint8_t* AllocatePixels(uint64_t size, bool zeroed) {
    if (size == 0 || size > SIZE_MAX)
        return nullptr;
    auto* bits = static_cast<uint8_t*>(zeroed ? std::calloc(size_t(size), 1) : std::malloc(size_t(size)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A block this large comes fresh from the system, untouched, so its pages are not yet chosen.
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    if (bits && size >= 4 * kHugePage) {
        const uintptr_t first = (reinterpret_cast<uintptr_t>(bits) + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(bits) + size) & ~(kHugePage - 1);
        if (end > first)
            madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a hint: failure is harmless
    }
#endif
    return bits;
}
