// The test program's global allocator, noting the largest single allocation while watched, so
// that a size read from a damaged file is seen not to be allocated.
#include <atomic>
#include <cstdlib>
#include <new>

#include "SearchTestSupport.h"

namespace {
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void* Allocate(size_t size) noexcept {
    if (watching && size > largest) largest = size;
    return std::malloc(size ? size : 1);
}
}  // namespace

void WatchAllocations(bool on) {
    if (on) largest = 0;
    watching = on;
}
size_t LargestAllocation() { return largest; }

void* operator new(size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
// The forms that answer null instead of throwing are freed by the deletes below too, so they
// must come from the same allocator.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
