// One worker thread of a frame's thread store, started once it is registered there, so that a
// stop of the store always finds it.
#pragma once

#include <cstdint>

#include "Foundation/ThreadStore.h"

// Runs `routine(data)` on a new thread of `store` under `record`, at the workers' priority; false
// when no thread could be made (`data` is then the caller's again).
bool StartStoreWorker(CThreadStore& store, const CThreadStore::QuitPtr& record, uint32_t (*routine)(void*), void* data);
