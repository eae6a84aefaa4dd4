// Counts the live blocks of one size that operator new hands out while watching: the selection
// masks' records, whose owner must free each exactly once.
#pragma once

#include <cstddef>

void WatchBlocksOfSize(size_t size);  // 0 stops watching and forgets the blocks
size_t LiveWatchedBlocks();
