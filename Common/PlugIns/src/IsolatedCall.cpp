#include "IsolatedCall.h"

#include "PlugIns/MetadataWire.h"
#include "Win/TextCodec.h"

using namespace plugin_worker;

namespace isolated {

bool WriteList(Writer& w, const MD_MetadataList* list, UniqueFd& segment) {
    segment.reset();
    if (!list) {
        w.U32(0).U64(0);
        return true;
    }
    const std::vector<uint8_t> bytes = WriteMetadataList(list);
    if (bytes.size() > kMaxMetadata) return false;
    segment = SealedSegment(bytes.data(), bytes.size());
    w.U32(1).U64(bytes.size());
    return bool(segment);
}

int32_t Call(PlugIn& plugIn, PlugInWorker& worker, const char* entry, Op op, const Writer& request,
             std::span<const int> fds, const PlugInFileKey* file, Reply& reply, PI_ProgressCallback progress,
             void* context, const PlugInWorker::PasswordSource* password, int timeoutMs) {
    // A dead worker's handles answer the fault code from then on; one that ended while idle (killed
    // from outside) is not blamed on the plug-in.
    if (worker.Ended()) return plugIn.FaultCode();
    // A request that does not fit one message (very long texts) is the caller's, not a fault.
    if (request.bytes().size() > kMaxMessage) return PI_E_BAD_ARGUMENT;
    CPlugInManager* manager = plugIn.GetManager();
    std::string why;
    const int limit = timeoutMs > 0 ? timeoutMs : manager->GetCallTimeout();
    if (!worker.Call(request, fds, op, limit, progress, context, reply, why, password)) {
        // Another call's fault is not this one's.
        if (!why.empty()) ReportFault(plugIn, worker, entry, why.c_str(), file);
        return plugIn.FaultCode();
    }
    return reply.status;
}

void ReportFault(PlugIn& plugIn, PlugInWorker& worker, const char* entry, const char* why, const PlugInFileKey* file) {
    // The host's callback may show a message and wait for the user.
    worker.Unlocked([&] { plugIn.GetManager()->ReportFault(&plugIn, entry, why, file); });
}

int ModuleIn(PlugIn& plugIn, PlugInWorker& worker, int kind, const char* initEntry) {
    const std::string path = win::WideToUtf8(plugIn.GetFilePath());
    const std::string key = path + "#" + std::to_string(kind);
    int module = worker.ModuleIndex(key);
    if (module >= 0) return module;
    Writer load(Op::Load);
    load.U32(uint32_t(kind)).Text(path).Bytes(&plugIn.GetManager()->GetInitRecord(), sizeof(PI_InitInfo));
    Reply reply;
    // A fault while loading is the plug-in's own, not a file's.
    if (Call(plugIn, worker, initEntry, Op::Load, load, {}, nullptr, reply) != 0) return plugIn.FaultCode();
    worker.AddModule(key);
    return worker.ModuleIndex(key);
}

Start Begin(PlugIn& plugIn, const PlugInFileKey* file, int kind, const char* initEntry, bool& ran, bool reserved) {
    Start start;
    ran = false;
    CPlugInManager* manager = plugIn.GetManager();
    WorkerPool* pool = manager->GetWorkerPool();
    if (!pool) return start;
    ran = true;
    // A plug-in that faulted on this file gets it no more.
    if (file && manager->IsQuarantinedFor(&plugIn, *file)) {
        start.module = plugIn.FaultCode();
        return start;
    }
    if (std::shared_ptr<PlugInWorker> held = reserved ? ReservedWorker::HeldFor(pool) : nullptr; held && !held->Ended())
        start.lease.worker = std::move(held);  // the reservation holds the call lock
    else
        start.lease = pool->Acquire();
    if (!start.lease.worker) {
        ran = false;
        return start;
    }
    start.module = ModuleIn(plugIn, *start.lease.worker, kind, initEntry);
    return start;
}

}  // namespace isolated
