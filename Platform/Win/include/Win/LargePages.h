// Large pages for a large block written once front to back (a decoded picture): a few dozen page
// faults instead of one for each 4 KiB. Only the whole 2 MiB pages inside the block are asked for,
// so the block stays its allocator's and is freed as before. Blocks below 8 MiB are left alone.
#pragma once

#include <cstddef>

namespace win {

void AskForLargePages(void* block, size_t size);

}  // namespace win
