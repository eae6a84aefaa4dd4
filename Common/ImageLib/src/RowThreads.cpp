#include "ImageLib/RowThreads.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Threads this thread may still use; 0 outside a band.
thread_local int t_threadBudget = 0;

}  // namespace

int Processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

// Outside a band, the parallel-loop runtime's thread count (all processors unless the program or
// OMP_NUM_THREADS sets fewer) bounds the library's own row loops too.
int ThreadBudget() { return t_threadBudget > 0 ? t_threadBudget : std::max(1, omp_get_max_threads()); }
bool InsideBand() { return t_threadBudget > 0; }

BudgetScope::BudgetScope(int budget) : m_saved(t_threadBudget), m_savedOmp(omp_get_max_threads()) {
    t_threadBudget = std::max(1, budget);
    omp_set_num_threads(t_threadBudget);
}

BudgetScope::~BudgetScope() {
    t_threadBudget = m_saved;
    omp_set_num_threads(m_savedOmp);
}

void RunOnThreads(int threads, const std::function<void(bool onCallingThread)>& work) {
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(size_t(std::max(threads - 1, 0)));
        for (int k = 0; k < threads - 1; ++k)
            helpers.emplace_back(work, false);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones running share the work.
    }
    work(true);
    for (auto& t : helpers)
        t.join();
}

bool ForEachRow(int rows, bool parallel, const std::function<bool(int y, bool onCallingThread)>& row) {
    if (rows <= 0)
        return true;
    const int threads = parallel ? std::min(ThreadBudget(), rows) : 1;
    // Four blocks a thread, so a thread slowed by a busy processor leaves its last blocks to others.
    const int block = std::max(1, rows / (4 * threads));
    // The first block is the calling thread's, so a stop asked on the first row is always seen.
    std::atomic<int64_t> next{block};  // 64 bits: the last claims run past `rows`
    std::atomic<bool> stopped{false};
    auto work = [&](bool caller, int64_t first) {
        for (; first < rows && !stopped; first = next.fetch_add(block)) {
            const int end = int(std::min<int64_t>(rows, first + block));
            for (int y = int(first); y < end; ++y) {
                if (!row(y, caller)) {
                    stopped = true;
                    return;
                }
            }
        }
    };
    RunOnThreads(threads, [&](bool caller) { work(caller, caller ? 0 : next.fetch_add(block)); });
    return !stopped;
}
