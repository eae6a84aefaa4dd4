// One-call encodes, metadata rewrites and lossless JPEG transforms, run in a worker process while
// exceptions are handled. The page's rows and metadata list travel in sealed memfds; the header and
// option block inline. Multi-page sessions still run in the program (under the crash journal).
#include <cstring>

#include "IsolatedCall.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInKinds.h"
#include "Win/TextCodec.h"

using namespace plugin_worker;

namespace {

constexpr uint32_t kMaxInline = 32 * 1024;

// The file an encoder works on, as it is now: a target not written yet counts as size 0.
PlugInFileKey TargetKey(const wchar_t* path) {
    PlugInFileKey key;
    if (path && !MakePlugInFileKey(path, key)) key = PlugInFileKey{path, 0, 0};
    return key;
}

void OptionalText(Writer& w, const wchar_t* text) {
    w.U32(text ? 1 : 0).Text(text ? win::WideToUtf8(text) : std::string());
}

}  // namespace

int32_t IE_PlugIn::EncodeInWorker(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                                  const IEP_PageW* page, const IEP_Progress* progress, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || (!e_.encodeW && !e_.encode)) return 0;
    uint32_t blockSize = 0;
    if (block) {
        std::memcpy(&blockSize, block, sizeof blockSize);
        if (blockSize < sizeof(IEP_ParamsHeader) || blockSize > kMaxInline) return 0;
    }
    DibParts parts;
    if (page && page->header) {
        parts = PackedDibParts({static_cast<const uint8_t*>(page->header), sizeof(uint32_t) * 10});
        if (parts.header == 0 || parts.header > kMaxInline || (parts.bits && !page->bits)) return 0;
    }
    WorkerPool* pool = manager->GetWorkerPool();
    if (!pool) return 0;
    ran = true;
    const PlugInFileKey key = TargetKey(target ? target->path : nullptr);
    const PlugInFileKey* file = target && target->path ? &key : nullptr;
    if (file && manager->IsQuarantinedFor(this, *file)) return FaultCode();
    WorkerPool::Lease lease = pool->Acquire();
    if (!lease.worker) {
        ran = false;
        return 0;
    }
    const int module = isolated::ModuleIn(*this, *lease.worker, PI_KIND_ENCODER, "IEP_Init");
    if (module < 0) return module;
    UniqueFd rows;
    if (parts.bits) {
        rows = SealedSegment(page->bits, parts.bits);
        if (!rows) return PI_E_OUT_OF_MEMORY;
    }
    Writer w(Op::Encode);
    w.U32(uint32_t(module)).U32(target ? target->reserved : 0).U32(target ? target->formatId : 0);
    OptionalText(w, target ? target->path : nullptr);
    w.U32(blockSize).Bytes(block, blockSize);
    w.U32(info ? 1 : 0).U32(info ? info->reserved : 0).U32(info ? info->value : 0);
    w.U32(page ? 1 : 0).U32(page ? page->flags : 0);
    const IEP_PageW none{};
    const IEP_PageW& p = page ? *page : none;
    w.I32(p.pixelFormat).I32(p.reserved16).I32(p.reserved20).I32(p.reserved24).I32(p.reserved28).I32(p.reserved32);
    w.I32(p.reserved40);
    OptionalText(w, p.text36);
    OptionalText(w, p.text44);
    w.U32(uint32_t(parts.header)).Bytes(p.header, size_t(parts.header)).U64(parts.bits);
    w.U32(progress && progress->staged ? 1 : 0);
    UniqueFd list;
    if (!isolated::WriteList(w, page && (page->flags & IEP_PAGE_METADATA) ? page->metadata : nullptr, list))
        return PI_E_OUT_OF_MEMORY;
    int fds[2];
    size_t count = 0;
    for (const UniqueFd* fd : {&rows, &list})
        if (*fd) fds[count++] = fd->get();
    Reply reply;
    CountCall();
    return isolated::Call(*this, *lease.worker, e_.encodeW ? "IEP_ImageEncodeW" : "IEP_ImageEncode", Op::Encode, w,
                          std::span<const int>(fds, count), file, reply, progress ? progress->staged : nullptr,
                          progress ? progress->stage : nullptr);
}

int32_t IE_PlugIn::SetMetadataInWorker(const wchar_t* path, int32_t value, PI_MetadataList* list,
                                       const IEP_Progress* progress, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || (!e_.setMetadataW && !e_.setMetadata)) return 0;
    WorkerPool* pool = manager->GetWorkerPool();
    if (!pool) return 0;
    ran = true;
    const PlugInFileKey key = TargetKey(path);
    const PlugInFileKey* file = path ? &key : nullptr;
    if (file && manager->IsQuarantinedFor(this, *file)) return FaultCode();
    WorkerPool::Lease lease = pool->Acquire();
    if (!lease.worker) {
        ran = false;
        return 0;
    }
    const int module = isolated::ModuleIn(*this, *lease.worker, PI_KIND_ENCODER, "IEP_Init");
    if (module < 0) return module;
    Writer w(Op::SetMetadata);
    w.U32(uint32_t(module));
    OptionalText(w, path);
    w.I32(value).U32(progress && progress->staged ? 1 : 0);
    UniqueFd segment;
    if (!isolated::WriteList(w, list, segment)) return PI_E_OUT_OF_MEMORY;
    const int fds[1] = {segment.get()};
    Reply reply;
    CountCall();
    return isolated::Call(*this, *lease.worker, e_.setMetadataW ? "IEP_SetMetadataListW" : "IEP_SetMetadataList",
                          Op::SetMetadata, w, segment ? std::span<const int>(fds) : std::span<const int>(), file,
                          reply, progress ? progress->staged : nullptr, progress ? progress->stage : nullptr);
}

int32_t IE_PlugIn::JpegTransInWorker(const wchar_t* source, const wchar_t* target, int32_t code,
                                     PI_ProgressCallback progress, void* context, wchar_t* errorText, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || (!e_.jpegTransW && !e_.jpegTrans)) return 0;
    WorkerPool* pool = manager->GetWorkerPool();
    if (!pool) return 0;
    ran = true;
    const PlugInFileKey key = TargetKey(source);
    const PlugInFileKey* file = source ? &key : nullptr;
    if (file && manager->IsQuarantinedFor(this, *file)) return FaultCode();
    WorkerPool::Lease lease = pool->Acquire();
    if (!lease.worker) {
        ran = false;
        return 0;
    }
    const int module = isolated::ModuleIn(*this, *lease.worker, PI_KIND_ENCODER, "IEP_Init");
    if (module < 0) return module;
    Writer w(Op::JpegTrans);
    w.U32(uint32_t(module));
    OptionalText(w, source);
    OptionalText(w, target);
    w.I32(code).U32(progress ? 1 : 0).U32(errorText ? 1 : 0);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *lease.worker, e_.jpegTransW ? "JPEGTransW" : "JPEGTrans", Op::JpegTrans,
                                     w, {}, file, reply, progress, context);
    if (errorText && !lease.worker->IsDead()) {
        std::wstring text = reply.errorText;
        text.resize(std::min<size_t>(text.size(), IEP_JPEGTRANS_ERROR_UNITS - 1));
        std::wcscpy(errorText, text.c_str());
    }
    return r;
}
