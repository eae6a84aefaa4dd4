#include "Win/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace win {

void AskForLargePages(void* block, size_t size) {
    constexpr size_t kLarge = size_t(2) << 20;
    if (!block || size < 4 * kLarge) return;
    const uintptr_t from = (uintptr_t(block) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (uintptr_t(block) + size) & ~(kLarge - 1);
    // Advice only: where the system has no large pages the block keeps its small ones.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace win
