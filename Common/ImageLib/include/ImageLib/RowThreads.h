// The image library's own threads: the share of the machine each thread may use, and row loops
// that run on std::threads joined before they return.
#pragma once

#include <functional>

// Threads the current thread may use: the parallel-loop runtime's count (all processors by
// default), or inside a band its share of them.
int ThreadBudget();
bool InsideBand();
int Processors();

// Gives the current thread a budget of threads for the length of a band, and the OpenMP team
// size with it, so that a band's own parallel loops share the machine with the other bands.
class BudgetScope {
public:
    explicit BudgetScope(int budget);
    ~BudgetScope();
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    int m_saved;
    int m_savedOmp;
};

// Runs work(onCallingThread) on `threads` threads at once, the calling thread among them, and
// joins them before returning. When the system gives fewer threads, the ones running do the work.
void RunOnThreads(int threads, const std::function<void(bool onCallingThread)>& work);

// Calls row(y, onCallingThread) for rows 0 .. rows - 1 in blocks that up to ThreadBudget()
// threads take as they come free, the calling thread among them; all on the calling thread when
// `parallel` is false. A row that returns false stops the loop: the other threads stop before
// their next block. Returns false when stopped. Unlike a parallel-loop runtime, no thread is
// left spinning afterwards to compete with the band threads that usually follow.
bool ForEachRow(int rows, bool parallel, const std::function<bool(int y, bool onCallingThread)>& row);
