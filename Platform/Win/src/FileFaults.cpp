/*
 * Makes file calls fail on demand in two independent ways: one fault on the nth matching call, and
 * a table of optional calls that stay refused until a RefusedFileCalls object is destroyed. Both
 * queries return true with errno already set.
 */
#include "Win/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace win {
namespace {

std::atomic<bool> g_armed{false};
std::mutex g_lock;
FileCall g_kind = FileCall::Any;
int g_remaining = 0;
int g_errno = 0;
int g_counted = 0;

// The errno each optional call answers; 0: the call is made.
constexpr int kOptionalCalls = int(OptionalFileCall::Chmod) + 1;
std::atomic<int> g_refused[kOptionalCalls] = {};

}  // namespace

void InjectFileFault(FileCall kind, int nth, int err) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_kind = kind;
    g_remaining = nth;
    g_errno = err;
    g_counted = 0;
    g_armed.store(nth > 0, std::memory_order_relaxed);
}

int CountedFileCalls() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_counted;
}

bool FileFault(FileCall kind) {
    if (!g_armed.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> hold(g_lock);
    // Calls of every kind count while armed, also after the fault has fired.
    ++g_counted;
    if (g_remaining <= 0 || (g_kind != FileCall::Any && g_kind != kind)) return false;
    // With nth = 3, two matching calls bring this to 2 and 1 and pass; the third reaches 0 and
    // fails. Later calls stop at the check above, so the fault fires once.
    if (--g_remaining > 0) return false;
    errno = g_errno;
    return true;
}

RefusedFileCalls::RefusedFileCalls(std::initializer_list<std::pair<OptionalFileCall, int>> refused) {
    for (const auto& [kind, err] : refused) g_refused[int(kind)].store(err, std::memory_order_relaxed);
}

RefusedFileCalls::~RefusedFileCalls() {
    // Clears the whole table, including entries another object set.
    for (std::atomic<int>& err : g_refused) err.store(0, std::memory_order_relaxed);
}

bool FileCallRefused(OptionalFileCall kind) {
    const int err = g_refused[int(kind)].load(std::memory_order_relaxed);
    if (!err) return false;
    errno = err;
    return true;
}

}  // namespace win
