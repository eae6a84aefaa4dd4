/*
 * Orders and frees the entries of the file table, and carries the stop and end signals between the
 * UI thread and a worker. A stop request stores a result and then clears the keep-going flag; the
 * worker polls that flag, and its end is posted before the idle flag is set.
 */
#include "GlimvexViewer/FileTable.h"

#include "GlimvexViewer/PendingAction.h"

namespace glimvex {

int CompareEntrySlots(CFileSysEntry* const* a, CFileSysEntry* const* b) {
    return CompareEntries(**a, **b);
}

CFEntryTable::CFEntryTable(int capacity) : STable(capacity, &CompareEntrySlots, nullptr) {
    m_owner = 0;
}

void CFEntryTable::DeleteAll() {
    for (int i = 0; i < GetCount(); ++i) delete GetAt(i);
    RemoveAll();
}

void CThreadControlBase::RequestStop(uintptr_t result) {
    result_.store(result, std::memory_order_release);
    // Cleared after the result is stored, so a worker that sees the stop also sees its result.
    keepGoing_.store(0, std::memory_order_release);
}

bool CThreadControlBase::IsRunning() const { return idle_.load(std::memory_order_acquire) == 0; }

bool CThreadControlBase::IsStopRequested() const { return keepGoing_.load(std::memory_order_acquire) == 0; }

void CThreadControlBase::Finish() {
    // Posted while still running: whoever waits for idle (the end's handler, the owner's
    // destructor) knows that the worker touches nothing of theirs once it shows.
    if (poster_) poster_(message_, 0, reinterpret_cast<LPARAM>(this));
    idle_.store(1, std::memory_order_release);
}

uintptr_t CThreadControlBase::GetResult() const { return result_.load(std::memory_order_acquire); }

// Leaves the keep-going flag alone: the listing's worker calls this again on starting, and a stop
// requested before then must survive.
void CThreadControlBase::Begin() { idle_.store(0, std::memory_order_release); }

void CThreadControlBase::Resume() {
    keepGoing_.store(1, std::memory_order_release);
    idle_.store(0, std::memory_order_release);
}

// Frees an action nobody took; after a take the slot holds 0 and the delete does nothing.
CDiscoverThreadControl::~CDiscoverThreadControl() { delete TakeAction(); }

void CDiscoverThreadControl::RequestStop(uintptr_t result) {
    // The slot owns its action and the last request wins: a close followed by an open frees the
    // close and keeps the open.
    const uintptr_t earlier = result_.exchange(result, std::memory_order_acq_rel);
    if (earlier && earlier != result) delete reinterpret_cast<PendingAction*>(earlier);
    keepGoing_.store(0, std::memory_order_release);
}

PendingAction* CDiscoverThreadControl::TakeAction() {
    return reinterpret_cast<PendingAction*>(result_.exchange(0, std::memory_order_acq_rel));
}

}  // namespace glimvex
