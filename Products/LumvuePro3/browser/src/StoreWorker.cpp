/*
 * Creates the thread suspended, so that its priority is set and the store has it registered before
 * the routine can run.
 */
#include "Browser/StoreWorker.h"

#include "Foundation/ThreadLib.h"

bool StartStoreWorker(CThreadStore& store, const CThreadStore::QuitPtr& record, uint32_t (*routine)(void*), void* data) {
    const uint32_t tid = ThreadLib::CreateSuspendedThread(routine, data);
    if (!tid) return false;
    ThreadLib::SetPriority(tid, CThreadStore::kWorkerPriority);
    store.AddThread(record, tid);
    ThreadLib::StartThread(tid);
    return true;
}
