// The decoder calls that read file bytes, run in a worker process while exceptions are handled:
// a decoder that crashes, hangs or allocates without end there is killed and quarantined for the
// file, and the program lives. The handle a caller gets is the program's own record of the image;
// the decoder's handle lives in the worker that opened it.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>

#include "Foundation/Trace.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "PlugIns/WorkerPool.h"
#include "Win/TextCodec.h"
#include "IsolatedCall.h"
#include "Metadata/MetadataList.h"

using namespace plugin_worker;

struct ID_PlugIn::WorkerImage {
    std::shared_ptr<PlugInWorker> worker;
    uint64_t remote = 0;
    bool hasFile = false;
    PlugInFileKey file;
    // The source's size and the largest page it announced: they set how long its calls may take.
    uint64_t bytes = 0;
    uint64_t pixels = 0;
    void SawPage(const IDP_PageInfo& page) {
        pixels = std::max(pixels, uint64_t(std::max(0, page.width)) * uint64_t(std::max(0, page.height)));
    }
    int TimeLimit(const CPlugInManager& manager) const { return manager.GetCallTimeoutFor(bytes, pixels); }
    // The extra information of the last decode, valid until the next call, as decoders keep theirs.
    IDP_ExtraInfo extra{};
    std::wstring developText;
    // A progressive decode: its header, the strips fetched but not handed out yet, the code that
    // ended the last batch, and the bytes of the strip handed out last.
    bool stepping = false;
    IDP_StripHeader header{};
    struct Fetched {
        IDP_Strip strip;
        std::vector<uint8_t> data;
        bool hasData;
    };
    std::deque<Fetched> fetched;
    int32_t ended = 0;
    std::vector<uint8_t> current;
    // The calls the worker answered with an open or a decode before their caller made them (the
    // information calls of the open, the announced calls), handed to the caller's next calls in
    // their order. A call takes its answer and drops those before it, which only read the image;
    // a call that finds none drops them all and asks the worker, so that each call the plug-in
    // saw answers only the call it stood for.
    struct Early {
        enum class Call { ImageInfo, PageInfo, Metadata, IsAutoRotated, Close };
        Early(Call c, int32_t p, int32_t s) : call(c), page(p), status(s) {}
        Call call;
        int32_t page;
        int32_t status;
        IDP_ImageInfo image{};
        IDP_PageInfo pageInfo{};
        std::vector<PI_GUID> kinds;
        MetadataListPtr metadata;
    };
    std::deque<Early> early;
    // The worker closed the image as its caller announced; the close's answer.
    bool closed = false;
    int32_t closeStatus = 0;
    // The whole decode the worker made with the open (OpenThenDecode): the request it ran, with
    // its target filled in, the calls announced after it, and the answer, with the answers of
    // those calls in its `then`.
    struct EarlyDecode {
        IDP_DecodeRequest request{};
        std::wstring settings;
        std::vector<ThenCall> calls;
        std::vector<int32_t> pages;
        Reply reply;
        // Whether a decode with `asked` and `then` announced is the one the worker made.
        bool Answers(const IDP_DecodeRequest& asked, const std::vector<ThenCall>& then,
                     const std::vector<int32_t>& thenPages) const {
            const std::wstring askedSettings = asked.developSettings ? asked.developSettings : L"";
            return asked.flags == request.flags && asked.page == request.page &&
                   std::equal(std::begin(asked.reserved), std::end(asked.reserved), std::begin(request.reserved)) &&
                   asked.targetWidth == request.targetWidth && asked.targetHeight == request.targetHeight &&
                   asked.decodeMode == request.decodeMode && !asked.progress &&
                   (asked.developSettings != nullptr) == (request.developSettings != nullptr) &&
                   askedSettings == settings && then == calls && thenPages == pages;
        }
        // The worker's answer to the close among the calls, when it closed the image.
        std::optional<int32_t> Closed() const {
            for (const Reply::Then& t : reply.then)
                if (t.call == ThenCall::Close) return t.status;
            return std::nullopt;
        }
    };
    std::unique_ptr<EarlyDecode> earlyDecode;
    std::optional<Early> TakeEarly(Early::Call call, int32_t page) {
        while (!early.empty()) {
            Early front = std::move(early.front());
            early.pop_front();
            if (front.call == call && front.page == page) return front;
        }
        return std::nullopt;
    }
    void DropEarly() { early.clear(); }
    // Keeps the announced calls the worker answered.
    void KeepThen(std::vector<Reply::Then>& then) {
        for (Reply::Then& t : then) {
            Early e{Early::Call(uint32_t(t.call)), t.page, t.status};
            e.pageInfo = t.info;
            e.kinds = std::move(t.kinds);
            e.metadata = std::move(t.metadata);
            if (t.call == ThenCall::Close) closed = true, closeStatus = t.status;
            early.push_back(std::move(e));
        }
    }
};

namespace {

// Strips fetched from a worker per round trip.
constexpr uint32_t kStripBatch = 32;

void WriteRequest(Writer& w, const IDP_DecodeRequest& request) {
    w.U32(request.flags).I32(request.page);
    for (int32_t v : request.reserved) w.I32(v);
    w.I32(request.targetWidth).I32(request.targetHeight).I32(request.decodeMode);
    w.U32(request.progress ? 1 : 0).U32(request.developSettings ? 1 : 0);
    w.Text(request.developSettings ? win::WideToUtf8(request.developSettings) : std::string());
}

// The announced calls a worker can answer: up to the first whose entry the plug-in lacks (its own
// call answers without asking the worker), or that the request has no room for (a second list),
// and at most kMaxThen, ending at a close.
std::vector<ThenCall> ThenCalls(std::span<const ID_PlugIn::NextCall> then, const std::function<bool(ThenCall)>& has,
                                std::vector<int32_t>& pages) {
    std::vector<ThenCall> calls;
    pages.clear();
    for (const ID_PlugIn::NextCall& next : then) {
        const ThenCall call = ThenCall(uint32_t(next.kind));
        // One list: the reply has room for one segment.
        const bool secondList =
            call == ThenCall::Metadata && std::find(calls.begin(), calls.end(), ThenCall::Metadata) != calls.end();
        if (calls.size() == kMaxThen || secondList || !has(call)) break;
        calls.push_back(call);
        pages.push_back(next.page);
        if (call == ThenCall::Close) break;
    }
    return calls;
}

void WriteThen(Writer& w, const std::vector<ThenCall>& calls, const std::vector<int32_t>& pages) {
    w.U32(uint32_t(calls.size()));
    for (size_t i = 0; i < calls.size(); ++i) w.U32(uint32_t(calls[i])).I32(pages[i]);
}

PI_GUID* KindsCopy(const std::vector<PI_GUID>& kinds) {
    if (kinds.empty()) return nullptr;
    auto* out = static_cast<PI_GUID*>(std::malloc(kinds.size() * sizeof(PI_GUID)));
    if (out) std::memcpy(out, kinds.data(), kinds.size() * sizeof(PI_GUID));
    return out;
}

}  // namespace

ID_PlugIn::~ID_PlugIn() = default;

void ID_PlugIn::WorkerImageDelete::operator()(WorkerImage* image) const { delete image; }

ID_PlugIn::WorkerImage* ID_PlugIn::FindWorkerImage(IDP_Handle handle) {
    std::lock_guard<std::mutex> hold(workerImagesLock_);
    const auto it = workerImages_.find(handle);
    return it == workerImages_.end() ? nullptr : it->second.get();
}

int ID_PlugIn::WorkerPidOf(IDP_Handle handle) {
    WorkerImage* image = FindWorkerImage(handle);
    return image ? int(image->worker->Pid()) : 0;
}

int32_t ID_PlugIn::OpenInWorker(const IDP_SourceDescriptorW* source, IDP_Handle* handle, InfoNext next,
                                std::span<const NextCall> then, const AnnouncedDecode* decode, bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    // Sources read through a callback, and plug-ins held in memory, stay in the program.
    if (!manager || !GetModuleHandle() || !source || !handle || (source->totalSize && !source->data) ||
        (!e_.openImageW && !e_.openImage))
        return 0;
    WorkerPool* pool = manager->GetWorkerPool();
    if (!pool) return 0;
    ran = true;
    std::unique_ptr<WorkerImage, WorkerImageDelete> image(new WorkerImage);
    image->hasFile = source->name && !(source->flags & IDP_SOURCE_NOT_A_FILE) &&
                     MakePlugInFileKey(source->name, image->file);
    const PlugInFileKey* file = image->hasFile ? &image->file : nullptr;
    image->bytes = source->totalSize;
    // A decoder that faulted on this file gets it no more; the next candidate does.
    if (file && manager->IsQuarantinedFor(this, *file)) return FaultCode();

    WorkerPool::Lease lease = pool->Acquire();
    if (!lease.worker) {
        ran = false;
        return 0;
    }
    image->worker = lease.worker;
    PlugInWorker& worker = *lease.worker;
    Reply reply;
    const int module = isolated::ModuleIn(*this, worker, PI_KIND_DECODER, "IDP_Init");
    if (module < 0) return module;
    // The information calls come along only where the plug-in has them, as their own calls would
    // answer for a missing entry without asking the worker.
    const bool withInfo = next != InfoNext::Nothing && e_.getImageInfo;
    const bool withPage = withInfo && next == InfoNext::ImageAndFirstPage && e_.getPageInfo;
    // An announced decode comes along only after both information calls, where the open announces
    // nothing of its own, and without progress (its messages would come before the open's answer).
    const bool decodable = decode && withPage && then.empty() && e_.pageDecode && !decode->request.progress &&
                           decode->request.page == 0;
    std::vector<int32_t> decodePages;
    std::vector<ThenCall> decodeCalls;
    Writer decodePart(Op::OpenThenDecode);
    if (decodable) {
        decodeCalls = ThenCalls(decode->then, [&](ThenCall call) {
            return call != ThenCall::Metadata && HasEntryFor(NextCall::Kind(uint32_t(call)));
        }, decodePages);
        decodePart.U32(decode->targetFromPage ? 1 : 0);
        WriteRequest(decodePart, decode->request);
        WriteThen(decodePart, decodeCalls, decodePages);
    }
    const std::string name = source->name ? win::WideToUtf8(source->name) : std::string();
    // A small file goes in the request (after its placement; the page flag, the announced calls
    // and an announced decode follow), a larger one in a segment. Before the bytes: the operation,
    // the module, the flags, the name's flag, length and bytes, and the size.
    const size_t head = 4 + 4 + 4 + 4 + 4 + name.size() + 8;
    const size_t rest = 4 + 4 + 4 + 8 * kMaxThen;
    const bool inlined =
        source->totalSize && FitsInline(source->totalSize, head + rest + decodePart.bytes().size() - 4);
    // Only a small file is decoded with its open: a large one's time goes to its picture anyway.
    const bool withDecode = decodable && inlined;
    const Op op = withDecode ? Op::OpenThenDecode : withInfo ? Op::OpenWithInfo : Op::Open;
    Writer open(op);
    open.U32(uint32_t(module)).U32(source->flags).U32(source->name ? 1 : 0);
    open.Text(name).U64(source->totalSize);
    open.U32(uint32_t(inlined ? Placement::Inline : Placement::Segment));
    UniqueFd segment;
    if (inlined) {
        open.Bytes(source->data, source->totalSize);
    } else if (source->totalSize) {
        segment = SealedSegment(source->data, source->totalSize);
        if (!segment) return PI_E_OUT_OF_MEMORY;
    }
    std::vector<int32_t> pages;
    const std::vector<ThenCall> calls = ThenCalls(then, [&](ThenCall call) { return HasEntryFor(NextCall::Kind(uint32_t(call))); }, pages);
    if (withInfo) WriteThen(open.U32(withPage ? 1 : 0), calls, pages);
    if (withDecode) open.Bytes(decodePart.bytes().data() + 4, decodePart.bytes().size() - 4);
    const int fds[1] = {segment.get()};
    CountCall();
    const int32_t r = isolated::Call(*this, worker, e_.openImageW ? "IDP_OpenImageW" : "IDP_OpenImage", op, open,
                                 segment ? std::span<const int>(fds) : std::span<const int>(), file, reply,
                                 nullptr, nullptr, nullptr, image->TimeLimit(*manager));
    if (withDecode && decode->fault && r != 0 && r == FaultCode()) *decode->fault = r;
    if (r != 0) return r;
    image->remote = reply.handle;
    if (withInfo) {
        // A page that was not asked for is not the answer of any call to come.
        WorkerImage::Early info{WorkerImage::Early::Call::ImageInfo, 0, reply.imageStatus};
        info.image = reply.image;
        info.kinds = std::move(reply.kinds);
        image->early.push_back(std::move(info));
        if (withPage && reply.hasPage) {
            if (reply.pageStatus == 0) image->SawPage(reply.page);
            WorkerImage::Early page{WorkerImage::Early::Call::PageInfo, 0, reply.pageStatus};
            page.pageInfo = reply.page;
            page.kinds = std::move(reply.pageKinds);
            image->early.push_back(std::move(page));
        }
        for (size_t i = 0; i < image->early.size(); ++i) CountCall();
        if (withDecode && reply.hasDecode) {
            // Its calls are counted when a caller takes the answer.
            auto early = std::make_unique<WorkerImage::EarlyDecode>();
            early->request = decode->request;
            early->settings = decode->request.developSettings ? decode->request.developSettings : L"";
            if (early->request.developSettings) early->request.developSettings = early->settings.c_str();
            if (decode->targetFromPage && reply.page.width >= 0 && reply.page.height >= 0) {
                early->request.targetWidth = reply.page.width;
                early->request.targetHeight = reply.page.height;
            }
            early->calls = std::move(decodeCalls);
            early->pages = std::move(decodePages);
            early->reply = std::move(reply);
            image->earlyDecode = std::move(early);
        } else if (!withDecode) {
            image->KeepThen(reply.then);
            for (size_t i = 0; i < reply.then.size(); ++i) CountCall();
        }
    }
    auto* key = static_cast<IDP_Handle>(image.get());
    std::lock_guard<std::mutex> hold(workerImagesLock_);
    workerImages_.emplace(key, std::move(image));
    *handle = key;
    return 0;
}

bool ID_PlugIn::HasEntryFor(NextCall::Kind kind) const {
    // The three spellings of an announced call name it by the same number.
    static_assert(uint32_t(WorkerImage::Early::Call::PageInfo) == uint32_t(ThenCall::PageInfo) &&
                  uint32_t(WorkerImage::Early::Call::Close) == uint32_t(ThenCall::Close) &&
                  uint32_t(NextCall::Kind::Close) == uint32_t(ThenCall::Close));
    switch (kind) {
    case NextCall::Kind::PageInfo:
        return e_.getPageInfo != nullptr;
    case NextCall::Kind::Metadata:
        return e_.getMetadataList != nullptr;
    case NextCall::Kind::IsAutoRotated:
        return e_.isAutoRotated != nullptr;
    case NextCall::Kind::Close:
        return true;
    }
    return false;
}

int32_t ID_PlugIn::CloseInWorker(WorkerImage* image) {
    std::unique_ptr<WorkerImage, WorkerImageDelete> owned;
    {
        std::lock_guard<std::mutex> hold(workerImagesLock_);
        auto it = workerImages_.find(static_cast<IDP_Handle>(image));
        if (it == workerImages_.end()) return FaultCode();
        owned = std::move(it->second);
        workerImages_.erase(it);
    }
    std::lock_guard<std::mutex> hold(owned->worker->CallLock());
    // Closed by the worker as announced: the close was answered then.
    if (owned->closed) return owned->closeStatus;
    if (owned->earlyDecode)
        if (const std::optional<int32_t> status = owned->earlyDecode->Closed()) return *status;
    Writer close(Op::Close);
    close.U64(owned->remote);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *owned->worker, "IDP_CloseImage", Op::Close, close, {},
                          owned->hasFile ? &owned->file : nullptr, reply, nullptr, nullptr, nullptr,
                          owned->TimeLimit(*GetManager()));
}

int32_t ID_PlugIn::ImageInfoInWorker(WorkerImage& image, IDP_ImageInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.getImageInfo) return MissingCode();
    if (!info) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    // As a decoder in the process: the kinds only when asked for, and then only when there are some.
    const auto answer = [&](const IDP_ImageInfo& given, const std::vector<PI_GUID>& kinds) {
        const bool wantKinds = info->flags & IDP_IMAGE_KINDS;
        *info = given;
        info->kinds = wantKinds ? KindsCopy(kinds) : nullptr;
        if (!info->kinds) info->kindCount = 0, info->flags &= ~uint32_t(IDP_IMAGE_KINDS);
    };
    if (std::optional<WorkerImage::Early> early = image.TakeEarly(WorkerImage::Early::Call::ImageInfo, 0)) {
        if (early->status == 0) answer(early->image, early->kinds);
        return early->status;
    }
    Writer request(Op::ImageInfo);
    request.U64(image.remote);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *image.worker, "IDP_GetImageInfo", Op::ImageInfo, request, {},
                                     image.hasFile ? &image.file : nullptr, reply, nullptr, nullptr, nullptr,
                                     image.TimeLimit(*GetManager()));
    if (r != 0) return r;
    answer(reply.image, reply.kinds);
    return 0;
}

int32_t ID_PlugIn::PageInfoInWorker(WorkerImage& image, int32_t page, IDP_PageInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.getPageInfo) return MissingCode();
    if (!info) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    const auto answer = [&](const IDP_PageInfo& given, const std::vector<PI_GUID>& kinds) {
        const bool wantKinds = info->flags & IDP_PAGE_KINDS;
        *info = given;
        info->kinds = wantKinds ? KindsCopy(kinds) : nullptr;
        if (!info->kinds) info->kindCount = 0, info->flags &= ~uint32_t(IDP_PAGE_KINDS);
    };
    if (std::optional<WorkerImage::Early> early = image.TakeEarly(WorkerImage::Early::Call::PageInfo, page)) {
        if (early->status == 0) answer(early->pageInfo, early->kinds);
        return early->status;
    }
    Writer request(Op::PageInfo);
    request.U64(image.remote).I32(page);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *image.worker, "IDP_GetPageInfo", Op::PageInfo, request, {},
                                     image.hasFile ? &image.file : nullptr, reply, nullptr, nullptr, nullptr,
                                     image.TimeLimit(*GetManager()));
    if (r != 0) return r;
    image.SawPage(reply.page);
    answer(reply.page, reply.kinds);
    return 0;
}

int32_t ID_PlugIn::IsAutoRotatedInWorker(WorkerImage& image) {
    if (int32_t r = Ready()) return r;
    if (!e_.isAutoRotated) return -1;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    if (std::optional<WorkerImage::Early> early = image.TakeEarly(WorkerImage::Early::Call::IsAutoRotated, 0))
        return early->status;
    Writer request(Op::IsAutoRotated);
    request.U64(image.remote);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *image.worker, "IDP_IsAutoRotated", Op::IsAutoRotated, request, {},
                          image.hasFile ? &image.file : nullptr, reply, nullptr, nullptr, nullptr,
                          image.TimeLimit(*GetManager()));
}

int32_t ID_PlugIn::PageDecodeInWorker(WorkerImage& image, const IDP_DecodeRequest* request, IDP_DecodeResult* result,
                                      std::span<const NextCall> then) {
    if (int32_t r = Ready()) return r;
    if (!e_.pageDecode) return MissingCode();
    if (!request || !result) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    image.DropEarly();
    // The picture is the reply's one segment: a metadata list cannot come with it.
    std::vector<int32_t> pages;
    const std::vector<ThenCall> calls = ThenCalls(
        then, [&](ThenCall call) { return call != ThenCall::Metadata && HasEntryFor(NextCall::Kind(uint32_t(call))); }, pages);
    Reply reply;
    if (std::unique_ptr<WorkerImage::EarlyDecode> early = std::move(image.earlyDecode)) {
        if (early->Answers(*request, calls, pages)) {
            CountCall();
            if (early->reply.decodeStatus != 0) return early->reply.decodeStatus;
            reply = std::move(early->reply);
            return TakeDecodeAnswer(image, reply, result);
        }
        // Not the decode announced: the worker's picture is dropped. When the announced calls
        // closed the image there, the decode cannot be made.
        if (const std::optional<int32_t> closedStatus = early->Closed()) {
            image.closed = true, image.closeStatus = *closedStatus;
            return PI_E_FAILED;
        }
    }
    const Op op = calls.empty() ? Op::PageDecode : Op::PageDecodeThen;
    Writer w(op);
    w.U64(image.remote);
    WriteRequest(w, *request);
    if (!calls.empty()) WriteThen(w, calls, pages);
    CountCall();
    const int32_t r = isolated::Call(*this, *image.worker, "IDP_PageDecode", op, w, {},
                                     image.hasFile ? &image.file : nullptr, reply, request->progress,
                                     request->progressContext, nullptr, image.TimeLimit(*GetManager()));
    if (r != 0) return r;
    return TakeDecodeAnswer(image, reply, result);
}

int32_t ID_PlugIn::TakeDecodeAnswer(WorkerImage& image, Reply& reply, IDP_DecodeResult* result) {
    *result = IDP_DecodeResult{};
    result->flags = reply.resultFlags;
    std::memcpy(result->decoderFields, reply.decoderFields, sizeof result->decoderFields);
    // Callers own the packed DIB and free it with free(): the reply's block, checked, is theirs.
    result->dib = reply.dib.release();
    if (reply.hasExtra) {
        image.extra = reply.extra;
        image.developText = std::move(reply.developText);
        image.extra.developText = image.developText.c_str();
        result->extra = &image.extra;
    }
    image.KeepThen(reply.then);
    for (size_t i = 0; i < reply.then.size(); ++i) CountCall();
    return 0;
}

int32_t ID_PlugIn::StepStartInWorker(WorkerImage& image, const IDP_DecodeRequest* request, IDP_StripHeader* header) {
    if (int32_t r = Ready()) return r;
    if (!e_.pageDecodeStart) return MissingCode();
    if (!request || !header) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    image.DropEarly();
    Writer w(Op::StepStart);
    w.U64(image.remote);
    WriteRequest(w, *request);
    Reply reply;
    CountCall();
    image.stepping = false;
    image.fetched.clear();
    image.ended = 0;
    const int32_t r = isolated::Call(*this, *image.worker, "IDP_PageDecodeStart", Op::StepStart, w, {},
                                     image.hasFile ? &image.file : nullptr, reply, request->progress,
                                     request->progressContext, nullptr, image.TimeLimit(*GetManager()));
    if (r != 0) return r;
    *header = image.header = reply.stripHeader;
    image.stepping = true;
    return 0;
}

int32_t ID_PlugIn::StepInWorker(WorkerImage& image, IDP_Strip* strip) {
    if (int32_t r = Ready()) return r;
    if (!e_.pageDecodeStep) return MissingCode();
    if (!strip) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    image.DropEarly();
    const PlugInFileKey* file = image.hasFile ? &image.file : nullptr;
    if (image.fetched.empty() && image.ended == 0 && image.stepping) {
        Writer w(Op::Step);
        w.U64(image.remote).U32(kStripBatch);
        Reply reply;
        CountCall();
        const int32_t r = isolated::Call(*this, *image.worker, "IDP_PageDecodeStep", Op::Step, w, {}, file, reply,
                                         nullptr, nullptr, nullptr, image.TimeLimit(*GetManager()));
        if (image.worker->IsDead()) return r;
        // Each strip must lie in the picture the header announced, with exactly its rows' bytes.
        const IDP_StripHeader& h = image.header;
        for (const auto& s : reply.strips) {
            const IDP_Strip& t = s.strip;
            const bool inside = t.left >= 0 && t.top >= 0 && t.left <= t.right && t.top <= t.bottom &&
                                t.right <= h.width && t.bottom <= h.height;
            const uint64_t bytes = inside ? (uint64_t(t.right - t.left) * uint64_t(std::max(0, h.bitsPerPixel)) + 7) /
                                                8 * uint64_t(t.bottom - t.top)
                                          : 0;
            if (!inside || (s.bytes != 0 && s.bytes != bytes)) {
                image.worker->Abandon();
                isolated::ReportFault(*this, *image.worker, "IDP_PageDecodeStep", "the worker answered garbage", file);
                return FaultCode();
            }
            const uint8_t* data = reply.rows.data() ? reply.rows.data() + s.offset : nullptr;
            image.fetched.push_back({t, std::vector<uint8_t>(data, data + s.bytes), s.bytes != 0});
        }
        image.ended = reply.strips.empty() && r == 0 ? PI_E_FAILED : r;
    }
    if (image.worker->IsDead()) return FaultCode();
    if (image.fetched.empty()) return image.stepping ? image.ended : PI_E_FAILED;
    auto& next = image.fetched.front();
    image.current = std::move(next.data);
    *strip = next.strip;
    strip->data = next.hasData ? image.current.data() : nullptr;
    image.fetched.pop_front();
    return 0;
}

int32_t ID_PlugIn::StepStopInWorker(WorkerImage& image) {
    if (int32_t r = Ready()) return r;
    if (!e_.pageDecodeStop) return MissingCode();
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    image.DropEarly();
    image.stepping = false;
    image.fetched.clear();
    image.ended = 0;
    Writer w(Op::StepStop);
    w.U64(image.remote);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *image.worker, "IDP_PageDecodeStop", Op::StepStop, w, {},
                          image.hasFile ? &image.file : nullptr, reply, nullptr, nullptr, nullptr,
                          image.TimeLimit(*GetManager()));
}

int32_t ID_PlugIn::MetadataInWorker(WorkerImage& image, int32_t page, PI_MetadataList* list) {
    if (int32_t r = Ready()) return r;
    if (!e_.getMetadataList) return MissingCode();
    if (!list) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    // The items were rebuilt from the worker's bytes; the caller's list takes its own references.
    const auto take = [&](const MetadataListPtr& from) {
        for (int32_t i = 0, n = from ? from->GetCount() : 0; i < n; ++i) {
            MD_MetadataItem* item = from->GetItem(i);
            list->AddItem(item);
            item->Release();
        }
    };
    if (std::optional<WorkerImage::Early> early = image.TakeEarly(WorkerImage::Early::Call::Metadata, page)) {
        if (early->status == 0) take(early->metadata);
        return early->status;
    }
    Writer w(Op::Metadata);
    w.U64(image.remote).I32(page);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *image.worker, "IDP_GetMetadataList", Op::Metadata, w, {},
                                     image.hasFile ? &image.file : nullptr, reply, nullptr, nullptr, nullptr,
                                     image.TimeLimit(*GetManager()));
    if (r != 0) return r;
    take(reply.metadata);
    return 0;
}

int32_t ID_PlugIn::ColorProfileInWorker(WorkerImage& image, const IDP_ColorProfileRequestW* request) {
    if (int32_t r = Ready()) return r;
    if (!e_.getColorProfileW) return MissingCode();
    if (!request) return PI_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(image.worker->CallLock());
    image.DropEarly();
    Writer w(Op::ColorProfile);
    w.U64(image.remote).U32(request->path ? 1 : 0);
    w.Text(request->path ? win::WideToUtf8(request->path) : std::string());
    w.U32(request->reserved).U32(request->reserved2);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *image.worker, "IDP_GetColorProfileW", Op::ColorProfile, w, {},
                          image.hasFile ? &image.file : nullptr, reply, nullptr, nullptr, nullptr,
                          image.TimeLimit(*GetManager()));
}
