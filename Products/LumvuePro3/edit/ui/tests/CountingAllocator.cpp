/*
 * Replaces the global operator new and delete so that blocks of the watched size enter a fixed
 * table when allocated and leave it when freed. WatchBlocksOfSize empties the table, so it must
 * come before the allocations to be counted.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kMaxBlocks = 1024;
std::atomic<size_t> g_size{0};
std::mutex g_lock;
// A plain array, since a growing container would call operator new from inside Note while g_lock
// is held.
void* g_blocks[kMaxBlocks];
size_t g_count = 0;

void Note(void* p, size_t size) {
    if (!p || size != g_size.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_count < kMaxBlocks) g_blocks[g_count++] = p;
}

void Forget(void* p) {
    if (!p || g_size.load(std::memory_order_relaxed) == 0) return;
    std::lock_guard<std::mutex> hold(g_lock);
    for (size_t i = 0; i < g_count; ++i)
        if (g_blocks[i] == p) {
            // The last entry fills the gap; order carries no meaning.
            g_blocks[i] = g_blocks[--g_count];
            return;
        }
}

void* Allocate(size_t size) {
    // malloc(0) may return null, which would pass for exhaustion.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Note(p, size);
    return p;
}

}  // namespace

void WatchBlocksOfSize(size_t size) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_size = size;
    g_count = 0;
}

size_t LiveWatchedBlocks() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_count;
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept {
    // Before the free, or another thread could receive this address and lose its new entry.
    Forget(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    Forget(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    Forget(p);
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Forget(p);
    std::free(p);
}
