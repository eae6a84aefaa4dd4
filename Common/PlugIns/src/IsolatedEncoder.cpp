// One-call encodes, metadata rewrites and lossless JPEG transforms, run in a worker process while
// exceptions are handled. The page's rows travel in the worker's kept request segment (a sealed
// memfd when that cannot serve), its metadata list in a sealed memfd; the header and option block
// inline. A multi-page session lives in the worker that started it.
#include <algorithm>
#include <cstring>

#include "IsolatedCall.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInKinds.h"
#include "Win/AtomicFile.h"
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

// The file an encoder writes: a path, or (presence 2) the program's descriptor, sent as the last
// descriptor of the request, which the worker names by its own number.
void TargetPath(Writer& w, const wchar_t* path, std::vector<int>& fds) {
    const int fd = path ? NamedDescriptor(win::WideToUtf8(path)) : -1;
    if (fd < 0) return OptionalText(w, path);
    w.U32(2).Text(std::string());
    fds.push_back(fd);
}

void WriteTarget(Writer& w, const IEP_TargetW* target, const IEP_EncodeInfo* info, std::vector<int>& fds) {
    w.U32(target ? target->reserved : 0).U32(target ? target->formatId : 0);
    TargetPath(w, target ? target->path : nullptr, fds);
    w.U32(info ? 1 : 0).U32(info ? info->reserved : 0).U32(info ? info->value : 0);
}

// A page whose option block and header fit inline.
struct PagePlan {
    uint32_t blockSize = 0;
    DibParts parts;
};

bool PlanPage(const void* block, const IEP_PageW* page, PagePlan& plan) {
    if (block) {
        std::memcpy(&plan.blockSize, block, sizeof plan.blockSize);
        if (plan.blockSize < sizeof(IEP_ParamsHeader) || plan.blockSize > kMaxInline) return false;
    }
    if (page && page->header) {
        plan.parts = PackedDibParts({static_cast<const uint8_t*>(page->header), sizeof(uint32_t) * 10});
        if (plan.parts.header == 0 || plan.parts.header > kMaxInline || (plan.parts.bits && !page->bits)) return false;
    }
    return true;
}

// Writes a planned page; its rows and metadata list go in segments, passed in `fds` (false when
// one cannot be made). The rows go in the worker's kept request segment when no other call runs
// on it (a nested call must not overwrite the rows the outer one's plug-in is reading); rows the
// caller made there in place (ReservedWorker) are not copied.
bool WritePage(PlugInWorker& worker, Writer& w, const void* block, const IEP_PageW* page, const IEP_Progress* progress,
               const PagePlan& plan, UniqueFd (&segments)[2], std::vector<int>& fds) {
    w.U32(plan.blockSize).Bytes(block, plan.blockSize);
    w.U32(page ? 1 : 0).U32(page ? page->flags : 0);
    const IEP_PageW none{};
    const IEP_PageW& p = page ? *page : none;
    w.I32(p.pixelFormat).I32(p.reserved16).I32(p.reserved20).I32(p.reserved24).I32(p.reserved28).I32(p.reserved32);
    w.I32(p.reserved40);
    OptionalText(w, p.text36);
    OptionalText(w, p.text44);
    w.U32(uint32_t(plan.parts.header)).Bytes(p.header, size_t(plan.parts.header)).U64(plan.parts.bits);
    w.U32(progress && progress->staged ? 1 : 0);
    int rows = -1;
    if (plan.parts.bits && plan.parts.bits <= ReusedSegment::kMaxKept && !worker.Busy())
        rows = worker.RequestSegment().Fill(page->bits, plan.parts.bits);
    if (plan.parts.bits && rows < 0) {
        if (!(segments[0] = SealedSegment(page->bits, plan.parts.bits))) return false;
        rows = segments[0].get();
    }
    if (!isolated::WriteList(w, (p.flags & IEP_PAGE_METADATA) ? p.metadata : nullptr, segments[1])) return false;
    fds.clear();
    if (rows >= 0) fds.push_back(rows);
    if (segments[1]) fds.push_back(segments[1].get());
    return true;
}

}  // namespace

int32_t IE_PlugIn::EncodeInWorker(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                                  const IEP_PageW* page, const IEP_Progress* progress, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    PagePlan plan;
    if (!manager || !GetModuleHandle() || (!e_.encodeW && !e_.encode) || !PlanPage(block, page, plan)) return 0;
    const PlugInFileKey key = TargetKey(target ? target->path : nullptr);
    const PlugInFileKey* file = target && target->path ? &key : nullptr;
    isolated::Start start = isolated::Begin(*this, file, PI_KIND_ENCODER, "IEP_Init", ran, true);
    if (!ran || start.module < 0) return start.module;
    PlugInWorker& worker = *start.lease.worker;
    Writer w(Op::Encode);
    w.U32(uint32_t(start.module));
    std::vector<int> targetFds;
    WriteTarget(w, target, info, targetFds);
    UniqueFd segments[2];
    std::vector<int> fds;
    if (!WritePage(worker, w, block, page, progress, plan, segments, fds)) return PI_E_OUT_OF_MEMORY;
    fds.insert(fds.end(), targetFds.begin(), targetFds.end());
    Reply reply;
    CountCall();
    return isolated::Call(*this, worker, e_.encodeW ? "IEP_ImageEncodeW" : "IEP_ImageEncode", Op::Encode, w,
                          fds, file, reply, progress ? progress->staged : nullptr, progress ? progress->stage : nullptr);
}

// A multi-page session lives in the worker that started it; the caller's session handle is this
// record.
struct IE_PlugIn::WorkerSession {
    std::shared_ptr<PlugInWorker> worker;
    uint64_t remote = 0;
    PlugInFileKey file;
    bool hasFile = false;
};

void IE_PlugIn::WorkerSessionDelete::operator()(WorkerSession* session) const { delete session; }

IE_PlugIn::~IE_PlugIn() = default;

IE_PlugIn::WorkerSession* IE_PlugIn::FindWorkerSession(IEP_Session session) {
    std::lock_guard<std::mutex> hold(workerSessionsLock_);
    const auto it = workerSessions_.find(session);
    return it == workerSessions_.end() ? nullptr : it->second.get();
}

int32_t IE_PlugIn::StartInWorker(int32_t mode, const IEP_TargetW* target, const IEP_EncodeInfo* info,
                                 IEP_Session* session, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || (!e_.startW && !e_.start) || !session) return 0;
    // A format the plug-in lists as one page a file (no IEP_FORMAT_PAGES) has no session to start:
    // answered here, as the plug-in would, the saver's probe for one costs no round trip to a
    // worker for every file it writes.
    if (target && manager->GetWorkerPool()) {
        const auto& formats = GetFormats();
        const auto format = std::find_if(formats.begin(), formats.end(),
                                         [&](const IEP_FormatInfo& f) { return f.formatId == target->formatId; });
        if (format != formats.end() && !(format->flags & IEP_FORMAT_PAGES)) {
            ran = true;
            *session = nullptr;
            return PI_E_NOT_SUPPORTED;
        }
    }
    std::unique_ptr<WorkerSession, WorkerSessionDelete> record(new WorkerSession);
    record->hasFile = target && target->path;
    if (record->hasFile) record->file = TargetKey(target->path);
    const PlugInFileKey* file = record->hasFile ? &record->file : nullptr;
    isolated::Start start = isolated::Begin(*this, file, PI_KIND_ENCODER, "IEP_Init", ran);
    if (!ran || start.module < 0) return start.module;
    record->worker = start.lease.worker;
    PlugInWorker& worker = *start.lease.worker;
    Writer w(Op::SessionStart);
    w.U32(uint32_t(start.module)).I32(mode);
    std::vector<int> fds;
    WriteTarget(w, target, info, fds);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, worker, e_.startW ? "IEP_ImageEncodeStartW" : "IEP_ImageEncodeStart",
                                     Op::SessionStart, w, fds, file, reply);
    if (r != 0) return r;
    record->remote = reply.handle;
    auto* key = static_cast<IEP_Session>(record.get());
    std::lock_guard<std::mutex> hold(workerSessionsLock_);
    workerSessions_.emplace(key, std::move(record));
    *session = key;
    return 0;
}

int32_t IE_PlugIn::PageInWorker(WorkerSession& session, int32_t pageIndex, const void* block, const IEP_PageW* page,
                                const IEP_Progress* progress) {
    if (int32_t r = Ready()) return r;
    if (!e_.pageW && !e_.page) return MissingCode();
    PagePlan plan;
    // The session lives in the worker: a page too large for the trip is refused, not run here.
    if (!PlanPage(block, page, plan)) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(session.worker->CallLock());
    Writer w(Op::SessionPage);
    w.U64(session.remote).I32(pageIndex);
    UniqueFd segments[2];
    std::vector<int> fds;
    if (!WritePage(*session.worker, w, block, page, progress, plan, segments, fds)) return PI_E_OUT_OF_MEMORY;
    Reply reply;
    CountCall();
    return isolated::Call(*this, *session.worker, e_.pageW ? "IEP_ImageEncodePageW" : "IEP_ImageEncodePage",
                          Op::SessionPage, w, fds, session.hasFile ? &session.file : nullptr, reply,
                          progress ? progress->staged : nullptr, progress ? progress->stage : nullptr);
}

int32_t IE_PlugIn::FinishInWorker(WorkerSession* record, const IEP_Progress* progress) {
    std::unique_ptr<WorkerSession, WorkerSessionDelete> owned;
    {
        std::lock_guard<std::mutex> hold(workerSessionsLock_);
        auto it = workerSessions_.find(static_cast<IEP_Session>(record));
        if (it == workerSessions_.end()) return FaultCode();
        owned = std::move(it->second);
        workerSessions_.erase(it);
    }
    if (int32_t r = Ready()) return r;
    if (!e_.finish) return MissingCode();
    std::lock_guard<std::mutex> hold(owned->worker->CallLock());
    Writer w(Op::SessionFinish);
    w.U64(owned->remote).U32(progress && progress->staged ? 1 : 0);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *owned->worker, "IEP_ImageEncodeFinish", Op::SessionFinish, w, {},
                          owned->hasFile ? &owned->file : nullptr, reply, progress ? progress->staged : nullptr,
                          progress ? progress->stage : nullptr);
}

int32_t IE_PlugIn::SetMetadataInWorker(const wchar_t* path, int32_t value, PI_MetadataList* list,
                                       const IEP_Progress* progress, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || (!e_.setMetadataW && !e_.setMetadata)) return 0;
    const PlugInFileKey key = TargetKey(path);
    const PlugInFileKey* file = path ? &key : nullptr;
    isolated::Start start = isolated::Begin(*this, file, PI_KIND_ENCODER, "IEP_Init", ran);
    if (!ran || start.module < 0) return start.module;
    PlugInWorker& worker = *start.lease.worker;
    Writer w(Op::SetMetadata);
    w.U32(uint32_t(start.module));
    std::vector<int> targetFds;
    TargetPath(w, path, targetFds);
    w.I32(value).U32(progress && progress->staged ? 1 : 0);
    UniqueFd segment;
    if (!isolated::WriteList(w, list, segment)) return PI_E_OUT_OF_MEMORY;
    std::vector<int> fds;
    if (segment) fds.push_back(segment.get());
    fds.insert(fds.end(), targetFds.begin(), targetFds.end());
    Reply reply;
    CountCall();
    return isolated::Call(*this, worker, e_.setMetadataW ? "IEP_SetMetadataListW" : "IEP_SetMetadataList",
                          Op::SetMetadata, w, fds, file, reply, progress ? progress->staged : nullptr,
                          progress ? progress->stage : nullptr);
}

int32_t IE_PlugIn::JpegTransInWorker(const wchar_t* source, const wchar_t* target, int32_t code,
                                     PI_ProgressCallback progress, void* context, wchar_t* errorText, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || (!e_.jpegTransW && !e_.jpegTrans)) return 0;
    const PlugInFileKey key = TargetKey(source);
    const PlugInFileKey* file = source ? &key : nullptr;
    isolated::Start start = isolated::Begin(*this, file, PI_KIND_ENCODER, "IEP_Init", ran);
    if (!ran || start.module < 0) return start.module;
    PlugInWorker& worker = *start.lease.worker;
    Writer w(Op::JpegTrans);
    w.U32(uint32_t(start.module));
    OptionalText(w, source);
    // A target that is the program's temporary file goes as its descriptor, written in place.
    std::vector<int> fds;
    TargetPath(w, target, fds);
    w.I32(code).U32(progress ? 1 : 0).U32(errorText ? 1 : 0);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, worker, e_.jpegTransW ? "JPEGTransW" : "JPEGTrans", Op::JpegTrans,
                                     w, fds, file, reply, progress, context);
    if (errorText && !worker.IsDead()) {
        std::wstring text = reply.errorText;
        text.resize(std::min<size_t>(text.size(), IEP_JPEGTRANS_ERROR_UNITS - 1));
        std::wcscpy(errorText, text.c_str());
    }
    return r;
}
