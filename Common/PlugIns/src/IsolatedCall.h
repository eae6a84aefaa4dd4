// What the isolated calls of every kind share: loading the plug-in into a worker, passing bytes
// in a memfd, and one call that turns a worker's fault into the kind's fault code.
#pragma once

#include <span>

#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "PlugIns/MetadataWire.h"
#include "PlugIns/WorkerPool.h"

namespace isolated {

// Writes a metadata list's presence and size in bytes; the bytes go in `segment` (left empty for
// no list or an empty one). False when the list cannot be passed.
bool WriteList(plugin_worker::Writer& w, const MD_MetadataList* list, plugin_worker::UniqueFd& segment);

// One call to a worker: the status of the reply, or the kind's fault code once the worker faulted
// (reported, and quarantined for the file when there is one). The worker may go `timeoutMs`
// without answer or progress (0: the manager's CallTimeout).
int32_t Call(PlugIn& plugIn, PlugInWorker& worker, const char* entry, plugin_worker::Op op,
             const plugin_worker::Writer& request, std::span<const int> fds, const PlugInFileKey* file,
             plugin_worker::Reply& reply, PI_ProgressCallback progress = nullptr, void* context = nullptr,
             const PlugInWorker::PasswordSource* password = nullptr, int timeoutMs = 0);

// Reports a fault of a call on `worker` (whose call lock the caller holds) with that lock released.
void ReportFault(PlugIn& plugIn, PlugInWorker& worker, const char* entry, const char* why, const PlugInFileKey* file);

// The index of the plug-in's module in the worker (loaded and initialised there first when
// needed, as `kind`); a negative value is the code to answer.
int ModuleIn(PlugIn& plugIn, PlugInWorker& worker, int kind, const char* initEntry);

// The start every isolated call on a file shares: a worker from the pool, its call lock held, with
// the plug-in loaded as `kind`. `ran` false: the call runs in the program (no pool, or no worker
// could be started). A negative `module` is the code to answer (the plug-in is quarantined for the
// file, or faulted while loading). `reserved`: the worker this thread reserved for its one-call
// encode (ReservedWorker) serves, when there is one; its call lock stays the reservation's.
struct Start {
    WorkerPool::Lease lease;
    int module = 0;
};
Start Begin(PlugIn& plugIn, const PlugInFileKey* file, int kind, const char* initEntry, bool& ran,
            bool reserved = false);

}  // namespace isolated
