/*
 * Implements global memory blocks over calloc, reached through numbered handles in one table
 * guarded by a mutex. GlobalAlloc enters a block, GlobalLock gives its address and counts the
 * lock, GlobalUnlock counts it back, and GlobalFree takes the entry out. While the count is above
 * zero, GlobalReAlloc keeps the address fixed.
 */
#include "Win/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Win/LastError.h"
#include "Win/WinError.h"

namespace {

struct Block {
    void* memory = nullptr;  // calloc'ed; null for an empty block
    SIZE_T size = 0;
    UINT locks = 0;
};

// Handles are small numbers, never addresses, so a stale handle cannot reach freed memory.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> blocks;
    uintptr_t next = 0x1000;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // never destroyed: handles may outlive statics
    return *table;
}

// Runs `use` on the live block of `handle` under the table's lock; `refused` for any other handle.
template <class R, class F>
R WithBlock(HGLOBAL handle, R refused, F use) {
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return refused;
    }
    // The mutex is still held and is not recursive, so `use` must not call another function of
    // this table.
    return use(it->second);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T bytes) {
    Block block;
    block.size = bytes;
    // A request for zero bytes still gets a valid handle, only without memory behind it.
    if (bytes) {
        block.memory = std::calloc(1, bytes);
        if (!block.memory) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    uintptr_t id = t.next;
    // The counter only goes up, so a freed handle's number is not given out again: 0x1000, 0x1008,
    // 0x1010.
    t.next += 8;
    t.blocks.emplace(id, block);
    return reinterpret_cast<HGLOBAL>(id);
}

void* GlobalLock(HGLOBAL handle) {
    return WithBlock(handle, static_cast<void*>(nullptr), [](Block& block) -> void* {
        // An empty block is not counted as locked, so a null result needs no GlobalUnlock.
        if (!block.memory) return nullptr;
        // The count stops at the mask GlobalFlags applies; going past it would make the reported
        // count wrap to 0.
        if (block.locks < GMEM_LOCKCOUNT) ++block.locks;
        return block.memory;
    });
}

BOOL GlobalUnlock(HGLOBAL handle) {
    return WithBlock(handle, BOOL(FALSE), [](Block& block) -> BOOL {
        if (block.locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        // FALSE has two meanings, told apart by the last error: NO_ERROR when the last lock is
        // gone, ERROR_NOT_LOCKED when there was none.
        if (--block.locks > 0) return TRUE;
        SetLastError(NO_ERROR);
        return FALSE;
    });
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    HandleTable& t = Table();
    void* memory = nullptr;
    {
        std::lock_guard guard(t.lock);
        auto it = t.blocks.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            // The result is reversed from most calls: the handle itself means failure, null means
            // success.
            return handle;
        }
        memory = it->second.memory;
        t.blocks.erase(it);
    }
    std::free(memory);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    return WithBlock(handle, SIZE_T(0), [](Block& block) { return block.size; });
}

UINT GlobalFlags(HGLOBAL handle) {
    return WithBlock(handle, GMEM_INVALID_HANDLE, [](Block& block) { return block.locks & GMEM_LOCKCOUNT; });
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    return WithBlock(handle, HGLOBAL(nullptr), [&](Block& block) -> HGLOBAL {
        // With GMEM_MODIFY the size asked for is ignored.
        if ((flags & GMEM_MODIFY) || bytes == block.size) return handle;  // nothing to move
        if (block.locks > 0) {
            // Callers hold the address: the block may shrink in place but never move.
            if (bytes > block.size) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            // Only the recorded size changes; the allocation keeps its length.
            block.size = bytes;
            return handle;
        }
        void* memory = nullptr;
        if (bytes) {
            memory = std::calloc(1, bytes);
            // The old memory is untouched so far, so a failed resize leaves the handle and its
            // contents as they were.
            if (!memory) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            // calloc has zeroed the rest: growing from 4 to 10 bytes copies 4 and leaves 6 zeros.
            if (block.memory) std::memcpy(memory, block.memory, bytes < block.size ? bytes : block.size);
        }
        std::free(block.memory);
        block.memory = memory;
        block.size = bytes;
        return handle;
    });
}
