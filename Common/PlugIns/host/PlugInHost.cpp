// lumvue-plugin-host: runs the calls of plug-ins that read or write file bytes for the program, in
// a process of its own, so that a plug-in that crashes, hangs or allocates without end takes only
// this process down. Started by the program's worker pool with the socket as descriptor 3:
//
//   lumvue-plugin-host <address-space allowance in bytes, 0 for none>
//
// It answers each request of the program (see PlugIns/WorkerProtocol.h) and ends when the program
// closes the socket.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Metadata/MetadataList.h"
#include "PlugIns/MetadataWire.h"
#include "PlugIns/PlugInManager.h"
#include "PlugIns/WorkerProtocol.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

// A worker built with AddressSanitizer lets a refused allocation return null, as the real allocator
// does under the address-space limit, so that a plug-in's own out-of-memory answer stays clean.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using namespace plugin_worker;

constexpr int kSocket = 3;

struct Module {
    // decoder
    decltype(&IDP_OpenImage) openImage = nullptr;
    decltype(&IDP_OpenImageW) openImageW = nullptr;
    decltype(&IDP_CloseImage) closeImage = nullptr;
    decltype(&IDP_GetImageInfo) getImageInfo = nullptr;
    decltype(&IDP_GetPageInfo) getPageInfo = nullptr;
    decltype(&IDP_IsAutoRotated) isAutoRotated = nullptr;
    decltype(&IDP_PageDecode) pageDecode = nullptr;
    decltype(&IDP_PageDecodeStart) stepStart = nullptr;
    decltype(&IDP_PageDecodeStep) step = nullptr;
    decltype(&IDP_PageDecodeStop) stepStop = nullptr;
    decltype(&IDP_GetMetadataList) getMetadataList = nullptr;
    decltype(&IDP_GetColorProfileW) getColorProfileW = nullptr;
    // encoder
    decltype(&IEP_ImageEncode) encode = nullptr;
    decltype(&IEP_ImageEncodeW) encodeW = nullptr;
    decltype(&::JPEGTrans) jpegTrans = nullptr;
    decltype(&JPEGTransW) jpegTransW = nullptr;
    decltype(&IEP_SetMetadataList) setMetadata = nullptr;
    decltype(&IEP_SetMetadataListW) setMetadataW = nullptr;
    decltype(&IEP_ImageEncodeStart) start = nullptr;
    decltype(&IEP_ImageEncodeStartW) startW = nullptr;
    decltype(&IEP_ImageEncodePage) page = nullptr;
    decltype(&IEP_ImageEncodePageW) pageW = nullptr;
    decltype(&IEP_ImageEncodeFinish) finish = nullptr;
    // archive
    AMP_OpenArchiveFn openArchive = nullptr;
    AMP_CreateArchiveFn createArchive = nullptr;
    AMP_CloseArchiveFn closeArchive = nullptr;
    AMP_GetArchiveInfoFn archiveInfo = nullptr;
    AMP_FileDecodeFn fileDecode = nullptr;
    AMP_FileDecodeStartFn decodeStart = nullptr;
    AMP_FileDecodeStepFn decodeStep = nullptr;
    AMP_FileDecodeStopFn decodeStop = nullptr;
    AMP_AddFilesFn addFiles = nullptr;
    AMP_DeleteFilesFn deleteFiles = nullptr;
    AMP_RenameFilesFn renameFiles = nullptr;
};

struct OpenImage {
    const Module* module = nullptr;
    IDP_Handle handle = nullptr;
    SharedBlock data;  // stays mapped while the image is open, as decoders expect
    std::vector<uint8_t> inlineData;  // the bytes when they came in the request (kept as long)
    std::wstring name;
    int32_t stepBitsPerPixel = 0;  // of the progressive decode running, 0 when none
};

// A member decode target in memory: the program's segment, mapped for writing.
struct MappedTarget {
    void* data = nullptr;
    uint64_t size = 0;
    MappedTarget() = default;
    MappedTarget(MappedTarget&& o) noexcept : data(o.data), size(o.size) { o.data = nullptr, o.size = 0; }
    MappedTarget& operator=(MappedTarget&& o) noexcept {
        std::swap(data, o.data), std::swap(size, o.size);
        return *this;
    }
    ~MappedTarget() {
        if (data) ::munmap(data, size);
    }
};

struct OpenArchive {
    const Module* module = nullptr;
    int32_t handle = 0;
};

// A stepped member decode; its memory target stays mapped until it stops.
struct SteppedDecode {
    const Module* module = nullptr;
    uint64_t archive = 0;
    int32_t handle = 0;
    MappedTarget target;
};

// Open images, archives and sessions point at their module: loading another one must not move it.
std::deque<Module> g_modules;
std::map<uint64_t, OpenImage> g_images;
std::map<uint64_t, OpenArchive> g_archives;
std::map<uint64_t, SteppedDecode> g_decodes;
uint64_t g_nextHandle = 1;

int32_t Progress(void*, int32_t position, int32_t range);
void ServeGuarded(Message& message);

// The segment that carries pictures back to the program when they do not fit in a message.
ReusedSegment g_replySegment;

// The program's kept request segment, mapped once for as long as it is the one the program
// sends: its pages are the program's, so the mapping costs no memory, and mapping and unmapping it
// for every page was most of the kernel's share of an encode.
struct KeptMapping {
    dev_t device = 0;
    ino_t inode = 0;
    SharedBlock block;
} g_requestMapping;

// The first `size` bytes of a segment the program sent: its kept segment through the mapping kept
// for it, any other one (sealed against writes, made for this request) mapped into `own` for the
// call. Null when the segment is not usable.
const uint8_t* MapRequestSegment(int fd, uint64_t size, SharedBlock& own) {
    struct stat st{};
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (size == 0 || seals < 0 || ::fstat(fd, &st) != 0) return nullptr;
    if (seals & F_SEAL_WRITE) return own.Map(fd, size) ? own.data() : nullptr;
    KeptMapping& kept = g_requestMapping;
    const bool same = kept.block.data() && kept.device == st.st_dev && kept.inode == st.st_ino;
    if (same && kept.block.size() >= size) return kept.block.data();
    // The whole segment, so that the next, smaller or equal, page finds it mapped.
    if (st.st_size < 0 || uint64_t(st.st_size) < size || !kept.block.Map(fd, uint64_t(st.st_size))) {
        kept.block.reset();
        return nullptr;
    }
    kept.device = st.st_dev, kept.inode = st.st_ino;
    return kept.block.data();
}

// Waits for the program's answer to a progress or password message. The program runs its callback
// unlocked, so a request for another call may come first: it is served here, nested in the call
// that waits (the program sends the answer only once that call has ended).
void AwaitAnswer(Message& answer) {
    for (;;) {
        if (Receive(kSocket, answer) != 1) std::_Exit(3);
        win::ByteCursor in(answer.bytes.data(), answer.bytes.size());
        const auto op = in.u32();
        if (!op || *op >= uint32_t(Op::ProgressAnswer)) return;
        ServeGuarded(answer);
    }
}

void Reply(int32_t status, Writer* body = nullptr, std::span<const int> fds = {}) {
    Writer w(Op::Reply);
    w.I32(status);
    if (body) w.Bytes(body->bytes().data() + 4, body->bytes().size() - 4);
    if (!Send(kSocket, w.bytes(), fds)) std::_Exit(3);
}

bool ReadText(win::ByteCursor& in, std::string& out) {
    const auto size = in.u32();
    const auto bytes = size ? in.bytes(*size) : std::nullopt;
    if (!bytes) return false;
    out.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return true;
}

template <class F>
void Bind(void* module, F& field, const char* name) {
    field = reinterpret_cast<F>(::dlsym(module, name));
}

int32_t Load(win::ByteCursor& in) {
    std::string path;
    PI_InitInfo init{};
    const auto kind = in.u32();
    if (!kind || !ReadText(in, path) || !in.copy(&init, sizeof init)) return PI_E_BAD_ARGUMENT;
    // The same checks as the program's own loader: a cut file would fault inside the loader.
    if (!PlugInFileRefusal(path).empty() || !IsLoadablePlugInFile(path)) return PI_E_MISSING_FILE;
    void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!dl) return PI_E_MISSING_FILE;
    Module m;
    using InitFn = int32_t (*)(const PI_InitInfo*);
    InitFn initFn = nullptr;
    if (*kind == PI_KIND_DECODER) {
        Bind(dl, initFn, "IDP_Init");
        Bind(dl, m.openImage, "IDP_OpenImage");
        Bind(dl, m.openImageW, "IDP_OpenImageW");
        Bind(dl, m.closeImage, "IDP_CloseImage");
        Bind(dl, m.getImageInfo, "IDP_GetImageInfo");
        Bind(dl, m.getPageInfo, "IDP_GetPageInfo");
        Bind(dl, m.isAutoRotated, "IDP_IsAutoRotated");
        Bind(dl, m.pageDecode, "IDP_PageDecode");
        Bind(dl, m.stepStart, "IDP_PageDecodeStart");
        Bind(dl, m.step, "IDP_PageDecodeStep");
        Bind(dl, m.stepStop, "IDP_PageDecodeStop");
        Bind(dl, m.getMetadataList, "IDP_GetMetadataList");
        Bind(dl, m.getColorProfileW, "IDP_GetColorProfileW");
    } else if (*kind == PI_KIND_ENCODER) {
        Bind(dl, initFn, "IEP_Init");
        Bind(dl, m.encode, "IEP_ImageEncode");
        Bind(dl, m.encodeW, "IEP_ImageEncodeW");
        Bind(dl, m.jpegTrans, "JPEGTrans");
        Bind(dl, m.jpegTransW, "JPEGTransW");
        Bind(dl, m.setMetadata, "IEP_SetMetadataList");
        Bind(dl, m.setMetadataW, "IEP_SetMetadataListW");
        Bind(dl, m.start, "IEP_ImageEncodeStart");
        Bind(dl, m.startW, "IEP_ImageEncodeStartW");
        Bind(dl, m.page, "IEP_ImageEncodePage");
        Bind(dl, m.pageW, "IEP_ImageEncodePageW");
        Bind(dl, m.finish, "IEP_ImageEncodeFinish");
    }
    AMP_InitFn archiveInit = nullptr;
    if (*kind == PI_KIND_ARCHIVE) {
        Bind(dl, archiveInit, "AMP_Init");
        Bind(dl, m.openArchive, "AMP_OpenArchive");
        Bind(dl, m.createArchive, "AMP_CreateArchive");
        Bind(dl, m.closeArchive, "AMP_CloseArchive");
        Bind(dl, m.archiveInfo, "AMP_GetArchiveInfo");
        Bind(dl, m.fileDecode, "AMP_FileDecode");
        Bind(dl, m.decodeStart, "AMP_FileDecodeStart");
        Bind(dl, m.decodeStep, "AMP_FileDecodeStep");
        Bind(dl, m.decodeStop, "AMP_FileDecodeStop");
        Bind(dl, m.addFiles, "AMP_AddFiles");
        Bind(dl, m.deleteFiles, "AMP_DeleteFiles");
        Bind(dl, m.renameFiles, "AMP_RenameFiles");
        if (!archiveInit) return PI_E_MISSING_FILE;
        if (const int32_t r = archiveInit(&init)) return r;
        g_modules.push_back(m);
        return 0;
    }
    if (!initFn) return PI_E_MISSING_FILE;
    if (const int32_t r = initFn(&init)) return r;
    g_modules.push_back(m);
    return 0;
}

// An optional text: a presence word, then the text.
bool ReadOptionalText(win::ByteCursor& in, std::string& text, bool& present) {
    const auto has = in.u32();
    if (!has || !ReadText(in, text)) return false;
    present = *has != 0;
    return true;
}

const Module* ReadModule(win::ByteCursor& in) {
    const auto module = in.u32();
    return module && *module < g_modules.size() ? &g_modules[*module] : nullptr;
}

// A metadata list the program passed: a presence word and its size, its bytes in the next
// descriptor (none for an empty list). False when malformed; `list` stays null when absent.
bool TakeList(win::ByteCursor& in, Message& message, size_t& nextFd, MetadataListPtr& list) {
    const auto present = in.u32();
    const auto size = in.u64();
    if (!present || !size || *size > kMaxMetadata) return false;
    if (!*present) return *size == 0;
    list.reset(new CMetadataList);
    if (*size == 0) return true;
    SharedBlock block;
    if (nextFd >= message.fds.size() || !block.Map(message.fds[nextFd++].get(), *size)) return false;
    return ReadMetadataList({block.data(), size_t(block.size())}, list.get());
}

// A successful answer with a list: its size, its bytes in a segment.
void ReplyList(const MD_MetadataList* list) {
    const std::vector<uint8_t> bytes = WriteMetadataList(list);
    if (bytes.size() > kMaxMetadata) return Reply(PI_E_OUT_OF_MEMORY);
    UniqueFd segment = SealedSegment(bytes.data(), bytes.size());
    if (!segment) return Reply(PI_E_OUT_OF_MEMORY);
    Writer body(Op::Reply);
    body.U64(bytes.size());
    const int fds[1] = {segment.get()};
    Reply(0, &body, fds);
}

// The file an encoder writes: a path, or (presence 2) the program's descriptor of the file it
// replaces the target with, sent as the request's last descriptor. The plug-in is given that
// descriptor's name in this process, and `held` keeps it open.
bool ReadTargetPath(win::ByteCursor& in, Message& message, std::string& path, bool& present, UniqueFd& held) {
    const auto has = in.u32();
    if (!has || *has > 2 || !ReadText(in, path)) return false;
    present = *has != 0;
    if (*has != 2) return true;
    if (!path.empty() || message.fds.empty()) return false;
    held = std::move(message.fds.back());
    message.fds.pop_back();
    path = "/proc/self/fd/" + std::to_string(held.get());
    return true;
}

// Rewrites the metadata of a file with the program's list.
void SetMetadata(win::ByteCursor& in, Message& message) {
    const Module* m = ReadModule(in);
    std::string path;
    bool hasPath = false;
    UniqueFd file;
    const bool pathOk = ReadTargetPath(in, message, path, hasPath, file);
    const auto value = in.i32();
    const auto hasProgress = in.u32();
    MetadataListPtr list;
    size_t nextFd = 0;
    if (!m || !pathOk || !value || !hasProgress || !TakeList(in, message, nextFd, list) || !in.empty())
        return Reply(PI_E_BAD_ARGUMENT);
    const IEP_Progress progress{Progress, nullptr};
    const IEP_Progress* p = *hasProgress ? &progress : nullptr;
    if (m->setMetadataW || !m->setMetadata) {
        if (!m->setMetadataW) return Reply(PI_E_NOT_SUPPORTED);
        const std::wstring wide = win::Utf8ToWide(path);
        return Reply(m->setMetadataW(hasPath ? wide.c_str() : nullptr, *value, list.get(), p));
    }
    Reply(m->setMetadata(hasPath ? path.c_str() : nullptr, *value, list.get(), p));
}

// The target and encode information of an encode, as the program sent them.
struct TargetIn {
    uint32_t reserved = 0, formatId = 0;
    std::string path;
    std::wstring widePath;
    bool hasPath = false, hasInfo = false;
    IEP_EncodeInfo info{};
    UniqueFd file;  // the program's file the plug-in writes, when it came as a descriptor
    IEP_TargetW W() const { return {reserved, formatId, hasPath ? widePath.c_str() : nullptr}; }
    IEP_TargetA A() const { return {reserved, formatId, hasPath ? path.c_str() : nullptr}; }
    const IEP_EncodeInfo* Info() const { return hasInfo ? &info : nullptr; }
};

bool ReadTarget(win::ByteCursor& in, Message& message, TargetIn& t) {
    const auto reserved = in.u32(), formatId = in.u32();
    const bool pathOk = ReadTargetPath(in, message, t.path, t.hasPath, t.file);
    const auto hasInfo = in.u32(), infoReserved = in.u32(), infoValue = in.u32();
    if (!reserved || !formatId || !pathOk || !hasInfo || !infoReserved || !infoValue) return false;
    t.reserved = *reserved, t.formatId = *formatId;
    t.widePath = win::Utf8ToWide(t.path);
    t.hasInfo = *hasInfo != 0;
    t.info = IEP_EncodeInfo{*infoReserved, *infoValue};
    return true;
}

// One page of an encode: its option block and header inline, its pixels and metadata list in
// segments.
struct PageIn {
    // The option block and header are copied: plug-ins may expect them aligned.
    std::vector<uint64_t> block, header;
    bool hasBlock = false, hasPage = false, hasProgress = false, has36 = false, has44 = false;
    uint32_t flags = 0;
    int32_t fields[7] = {};
    std::string text36, text44;
    std::wstring wide36, wide44;
    SharedBlock ownBits;
    const uint8_t* bits = nullptr;
    MetadataListPtr list;
    IEP_Progress progress{Progress, nullptr};

    const void* Block() const { return hasBlock ? block.data() : nullptr; }
    const IEP_Progress* ProgressRecord() const { return hasProgress ? &progress : nullptr; }
    IEP_PageW W() const {
        return {flags,     header.empty() ? nullptr : header.data(), bits, fields[0], fields[1], fields[2],
                fields[3], fields[4], fields[5], has36 ? wide36.c_str() : nullptr, fields[6],
                has44 ? wide44.c_str() : nullptr, list.get()};
    }
    IEP_PageA A() const {
        return {flags,     header.empty() ? nullptr : header.data(), bits, fields[0], fields[1], fields[2],
                fields[3], fields[4], fields[5], has36 ? text36.c_str() : nullptr, fields[6],
                has44 ? text44.c_str() : nullptr, list.get()};
    }
};

// Reads the rest of the request as a page; false when malformed.
bool ReadPage(win::ByteCursor& in, Message& message, PageIn& p) {
    const auto blockSize = in.u32();
    const auto block = in.bytes(blockSize ? *blockSize : UINT64_MAX);
    const auto hasPage = in.u32(), flags = in.u32();
    bool ok = blockSize && block && hasPage && flags;
    for (int32_t& f : p.fields) {
        const auto v = in.i32();
        ok = ok && v;
        if (v) f = *v;
    }
    ok = ok && ReadOptionalText(in, p.text36, p.has36) && ReadOptionalText(in, p.text44, p.has44);
    const auto headerSize = in.u32();
    const auto header = in.bytes(headerSize ? *headerSize : UINT64_MAX);
    const auto bitsSize = in.u64();
    const auto hasProgress = in.u32();
    size_t nextFd = 0;
    if (!ok || !header || !bitsSize || !hasProgress ||
        (*bitsSize &&
         (message.fds.empty() || !(p.bits = MapRequestSegment(message.fds[nextFd++].get(), *bitsSize, p.ownBits)))) ||
        !TakeList(in, message, nextFd, p.list) || !in.empty() || nextFd != message.fds.size())
        return false;
    p.hasBlock = *blockSize != 0;
    p.block.resize((*blockSize + 7) / 8);
    if (*blockSize) std::memcpy(p.block.data(), block->data(), *blockSize);
    p.header.resize((*headerSize + 7) / 8);
    if (*headerSize) std::memcpy(p.header.data(), header->data(), *headerSize);
    p.hasPage = *hasPage != 0;
    p.flags = *flags;
    p.hasProgress = *hasProgress != 0;
    p.wide36 = win::Utf8ToWide(p.text36);
    p.wide44 = win::Utf8ToWide(p.text44);
    return true;
}

// One-call encode.
void Encode(win::ByteCursor& in, Message& message) {
    const Module* m = ReadModule(in);
    TargetIn t;
    PageIn p;
    if (!m || !ReadTarget(in, message, t) || !ReadPage(in, message, p)) return Reply(PI_E_BAD_ARGUMENT);
    if (m->encodeW || !m->encode) {
        if (!m->encodeW) return Reply(PI_E_NOT_SUPPORTED);
        const IEP_TargetW target = t.W();
        const IEP_PageW page = p.W();
        return Reply(m->encodeW(&target, p.Block(), t.Info(), p.hasPage ? &page : nullptr, p.ProgressRecord()));
    }
    const IEP_TargetA target = t.A();
    const IEP_PageA page = p.A();
    Reply(m->encode(&target, p.Block(), t.Info(), p.hasPage ? &page : nullptr, p.ProgressRecord()));
}

// Multi-page encodes: a session lives in this process until its finish.
struct Session {
    const Module* module = nullptr;
    IEP_Session session = nullptr;
    std::shared_ptr<UniqueFd> file;  // the program's file, open until the session ends
};
std::map<uint64_t, Session> g_sessions;

void SessionStart(win::ByteCursor& in, Message& message) {
    const Module* m = ReadModule(in);
    const auto mode = in.i32();
    TargetIn t;
    if (!m || !mode || !ReadTarget(in, message, t) || !in.empty() || !message.fds.empty())
        return Reply(PI_E_BAD_ARGUMENT);
    IEP_Session session = nullptr;
    int32_t r;
    if (m->startW || !m->start) {
        if (!m->startW) return Reply(PI_E_NOT_SUPPORTED);
        const IEP_TargetW target = t.W();
        r = m->startW(*mode, &target, t.Info(), &session);
    } else {
        const IEP_TargetA target = t.A();
        r = m->start(*mode, &target, t.Info(), &session);
    }
    if (r != 0) return Reply(r);
    const uint64_t id = g_nextHandle++;
    g_sessions.emplace(id, Session{m, session, std::make_shared<UniqueFd>(std::move(t.file))});
    Writer body(Op::Reply);
    body.U64(id);
    Reply(0, &body);
}

void SessionPage(win::ByteCursor& in, Message& message) {
    const auto id = in.u64();
    const auto index = in.i32();
    const auto found = id ? g_sessions.find(*id) : g_sessions.end();
    PageIn p;
    if (found == g_sessions.end() || !index || !ReadPage(in, message, p)) return Reply(PI_E_BAD_ARGUMENT);
    const Module& m = *found->second.module;
    if (m.pageW || !m.page) {
        if (!m.pageW) return Reply(PI_E_NOT_SUPPORTED);
        const IEP_PageW page = p.W();
        return Reply(m.pageW(found->second.session, *index, p.Block(), p.hasPage ? &page : nullptr, p.ProgressRecord()));
    }
    const IEP_PageA page = p.A();
    Reply(m.page(found->second.session, *index, p.Block(), p.hasPage ? &page : nullptr, p.ProgressRecord()));
}

void SessionFinish(win::ByteCursor& in) {
    const auto id = in.u64();
    const auto hasProgress = in.u32();
    const auto found = id ? g_sessions.find(*id) : g_sessions.end();
    if (found == g_sessions.end() || !hasProgress || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
    const Session session = found->second;
    g_sessions.erase(found);
    if (!session.module->finish) return Reply(PI_E_NOT_SUPPORTED);
    const IEP_Progress progress{Progress, nullptr};
    Reply(session.module->finish(session.session, *hasProgress ? &progress : nullptr));
}

void JpegTrans(win::ByteCursor& in, Message& message) {
    const Module* m = ReadModule(in);
    std::string source, target;
    bool hasSource = false, hasTarget = false;
    UniqueFd file;
    const bool textsOk =
        ReadOptionalText(in, source, hasSource) && ReadTargetPath(in, message, target, hasTarget, file);
    const auto code = in.i32();
    const auto hasProgress = in.u32(), wantsError = in.u32();
    if (!m || !textsOk || !code || !hasProgress || !wantsError || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
    auto progress = *hasProgress ? Progress : nullptr;
    std::string error;
    int32_t r;
    if (m->jpegTransW || !m->jpegTrans) {
        if (!m->jpegTransW) return Reply(PI_E_NOT_SUPPORTED);
        const std::wstring s = win::Utf8ToWide(source), t = win::Utf8ToWide(target);
        wchar_t text[IEP_JPEGTRANS_ERROR_UNITS] = {};
        r = m->jpegTransW(hasSource ? s.c_str() : nullptr, hasTarget ? t.c_str() : nullptr, *code, progress, nullptr,
                          *wantsError ? text : nullptr);
        text[IEP_JPEGTRANS_ERROR_UNITS - 1] = L'\0';
        error = win::WideToUtf8(text);
    } else {
        char text[IEP_JPEGTRANS_ERROR_UNITS] = {};
        r = m->jpegTrans(hasSource ? source.c_str() : nullptr, hasTarget ? target.c_str() : nullptr, *code, progress,
                         nullptr, *wantsError ? text : nullptr);
        text[IEP_JPEGTRANS_ERROR_UNITS - 1] = '\0';
        error = text;
    }
    Writer body(Op::Reply);
    body.Text(error);
    Reply(r, &body);
}

void WriteKinds(Writer& w, int32_t count, PI_GUID* kinds) {
    const uint32_t n = kinds && count > 0 ? std::min<uint32_t>(uint32_t(count), kMaxKinds) : 0;
    w.U32(n);
    if (n) w.Bytes(kinds, n * sizeof(PI_GUID));
    std::free(kinds);
}

// The image's information into `body` when the call succeeds; its status. The kinds are always
// asked for: the caller's side drops them when its caller did not ask.
int32_t ImageInfo(OpenImage& image, Writer& body) {
    const Module& m = *image.module;
    if (!m.getImageInfo) return PI_E_NOT_SUPPORTED;
    IDP_ImageInfo info{};
    info.flags = IDP_IMAGE_KINDS;
    const int32_t r = m.getImageInfo(image.handle, &info);
    if (r != 0) {
        std::free(info.kinds);
        return r;
    }
    body.U32(info.flags).U32(info.formatId).I32(info.width).I32(info.height).I32(info.bitsPerSample);
    body.I32(info.samplesPerPixel).I32(info.pageCount);
    WriteKinds(body, info.kindCount, info.kinds);
    return 0;
}

// The same for a page's information; `seen`, when given, gets its size.
int32_t PageInfo(OpenImage& image, int32_t page, Writer& body, IDP_PageInfo* seen = nullptr) {
    const Module& m = *image.module;
    if (!m.getPageInfo) return PI_E_NOT_SUPPORTED;
    IDP_PageInfo info{};
    info.flags = IDP_PAGE_KINDS;
    const int32_t r = m.getPageInfo(image.handle, page, &info);
    if (r != 0) {
        std::free(info.kinds);
        return r;
    }
    if (seen) seen->width = info.width, seen->height = info.height;
    body.U32(info.flags).I32(info.width).I32(info.height).I32(info.bitsPerSample);
    body.I32(info.samplesPerPixel).I32(info.frameDelay);
    for (int32_t f : info.decoderFields) body.I32(f);
    WriteKinds(body, info.kindCount, info.kinds);
    return 0;
}

// The calls a request announced (ThenCall), checked: nothing after a close, a metadata list only
// where the reply has room for its segment.
bool ReadThenCalls(win::ByteCursor& in, bool metadataAllowed, std::vector<std::pair<ThenCall, int32_t>>& calls) {
    const auto count = in.u32();
    if (!count || *count > kMaxThen) return false;
    bool ended = false;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto call = in.u32();
        const auto page = in.i32();
        if (ended || !call || !page || *call < uint32_t(ThenCall::PageInfo) || *call > uint32_t(ThenCall::Close) ||
            (ThenCall(*call) == ThenCall::Metadata && !metadataAllowed))
            return false;
        calls.emplace_back(ThenCall(*call), *page);
        ended = ThenCall(*call) == ThenCall::Close;
        // One list: the reply has room for one segment.
        metadataAllowed = metadataAllowed && ThenCall(*call) != ThenCall::Metadata;
    }
    return true;
}

// Makes the announced calls on the image in their order and writes their answers into `body`; a
// metadata list's bytes go in `segment`. Stops after a page's information that failed, as its
// caller does; a close forgets the image.
void RunThenCalls(uint64_t id, const std::vector<std::pair<ThenCall, int32_t>>& calls, Writer& body, UniqueFd& segment) {
    Writer answers(Op::Reply);
    uint32_t made = 0;
    for (const auto& [call, page] : calls) {
        const auto found = g_images.find(id);
        if (found == g_images.end()) break;
        OpenImage& image = found->second;
        const Module& m = *image.module;
        ++made;
        answers.U32(uint32_t(call)).I32(page);
        if (call == ThenCall::PageInfo) {
            Writer info(Op::Reply);
            const int32_t r = PageInfo(image, page, info);
            answers.I32(r);
            if (r != 0) break;
            answers.Bytes(info.bytes().data() + 4, info.bytes().size() - 4);
        } else if (call == ThenCall::Metadata) {
            int32_t r = PI_E_NOT_SUPPORTED;
            std::vector<uint8_t> bytes;
            if (m.getMetadataList) {
                MetadataListPtr list(new CMetadataList);
                r = m.getMetadataList(image.handle, page, 0, nullptr, list.get());
                if (r == 0) bytes = WriteMetadataList(list.get());
            }
            if (r == 0 && bytes.size() > kMaxMetadata) r = PI_E_OUT_OF_MEMORY;
            if (r == 0 && !bytes.empty() && !(segment = SealedSegment(bytes.data(), bytes.size()))) r = PI_E_OUT_OF_MEMORY;
            answers.I32(r);
            if (r == 0) answers.U64(bytes.size());
        } else if (call == ThenCall::IsAutoRotated) {
            answers.I32(m.isAutoRotated ? m.isAutoRotated(image.handle) : -1);
        } else {
            answers.I32(m.closeImage ? m.closeImage(image.handle) : PI_E_NOT_SUPPORTED);
            g_images.erase(found);
        }
    }
    body.U32(made).Bytes(answers.bytes().data() + 4, answers.bytes().size() - 4);
}

bool ReadRequest(win::ByteCursor& in, IDP_DecodeRequest& request, std::wstring& settings);
int32_t WriteDecoded(uint64_t id, IDP_DecodeResult& result, const std::vector<std::pair<ThenCall, int32_t>>* then,
                     size_t before, Writer& part, UniqueFd& fd, int& kept);

// `withInfo`: the image's information (and the first page's when asked) follow the handle in
// the reply, as the calls of their own would answer them. `withDecode` (OpenThenDecode): then the
// whole decode of the first page and its announced calls, once both information calls succeeded.
void Open(win::ByteCursor& in, Message& message, bool withInfo, bool withDecode = false) {
    const auto module = in.u32();
    const auto flags = in.u32();
    std::string name;
    const auto hasName = in.u32();
    const bool textOk = ReadText(in, name);
    const auto size = in.u64();
    const auto placement = in.u32();
    const bool inlined = placement && Placement(*placement) == Placement::Inline;
    std::span<const uint8_t> bytes;
    bool bytesOk = !inlined;
    if (inlined && size && *size) {
        if (const auto taken = in.bytes(*size)) bytes = *taken, bytesOk = true;
    }
    const auto askPage = withInfo ? in.u32() : std::optional<uint32_t>(0);
    std::vector<std::pair<ThenCall, int32_t>> then;
    if (!module || *module >= g_modules.size() || !flags || !hasName || !textOk || !size || *size > UINT32_MAX ||
        !placement || *placement > uint32_t(Placement::Inline) || !bytesOk || !askPage ||
        (withInfo && !ReadThenCalls(in, !withDecode, then)))
        return Reply(PI_E_BAD_ARGUMENT);
    // The decode's request: its target the first page's size when asked; no progress (a progress
    // message would come before the open's answer); its own announced calls after it.
    IDP_DecodeRequest request{};
    std::wstring settings;
    std::optional<uint32_t> targetFromPage;
    std::vector<std::pair<ThenCall, int32_t>> decodeThen;
    if (withDecode) {
        targetFromPage = in.u32();
        if (!*askPage || !then.empty() || !targetFromPage || *targetFromPage > 1 || !ReadRequest(in, request, settings) ||
            request.progress || request.page != 0 || !ReadThenCalls(in, false, decodeThen) || !in.empty())
            return Reply(PI_E_BAD_ARGUMENT);
    }
    const Module& m = g_modules[*module];
    OpenImage image;
    image.module = &m;
    image.name = win::Utf8ToWide(name);
    if (inlined) image.inlineData.assign(bytes.begin(), bytes.end());
    else if (*size && (message.fds.size() != 1 || !image.data.Map(message.fds[0].get(), *size)))
        return Reply(PI_E_BAD_ARGUMENT);
    IDP_SourceDescriptorW source{};
    source.flags = *flags;
    source.name = *hasName ? image.name.c_str() : nullptr;
    source.data = inlined ? image.inlineData.data() : image.data.data();
    source.totalSize = uint32_t(*size);
    int32_t r;
    if (m.openImageW) {
        r = m.openImageW(&source, &image.handle);
    } else if (m.openImage) {
        IDP_SourceDescriptorA a{source.flags, *hasName ? name.c_str() : nullptr, source.data, source.totalSize,
                                nullptr, nullptr};
        r = m.openImage(&a, &image.handle);
    } else {
        r = PI_E_NOT_SUPPORTED;
    }
    if (r != 0) return Reply(r);
    const uint64_t id = g_nextHandle++;
    OpenImage& opened = g_images.emplace(id, std::move(image)).first->second;
    Writer body(Op::Reply);
    body.U64(id);
    UniqueFd segment;
    int kept = -1;
    if (withInfo) {
        // The announced calls follow only information calls that succeeded, as the caller's do.
        bool succeeded = false;
        IDP_PageInfo firstPage{};
        Writer info(Op::Reply);
        const int32_t r = ImageInfo(opened, info);
        body.I32(r);
        if (r == 0) {
            body.U32(*askPage ? 1 : 0).Bytes(info.bytes().data() + 4, info.bytes().size() - 4);
            succeeded = true;
            if (*askPage) {
                Writer page(Op::Reply);
                const int32_t p = PageInfo(opened, 0, page, &firstPage);
                body.I32(p);
                if (p == 0) body.Bytes(page.bytes().data() + 4, page.bytes().size() - 4);
                succeeded = p == 0;
            }
        }
        if (!succeeded) then.clear();
        RunThenCalls(id, then, body, segment);
        if (withDecode) {
            // Decoded only after both information calls succeeded, as the caller would decode.
            const auto found = g_images.find(id);
            const OpenImage* decoding = succeeded && found != g_images.end() ? &found->second : nullptr;
            body.U32(decoding ? 1 : 0);
            if (decoding) {
                // A negative side is no size, as the program reads the page's information.
                if (*targetFromPage && firstPage.width >= 0 && firstPage.height >= 0)
                    request.targetWidth = firstPage.width, request.targetHeight = firstPage.height;
                IDP_DecodeResult result{};
                int32_t status = decoding->module->pageDecode
                                     ? decoding->module->pageDecode(decoding->handle, &request, &result)
                                     : PI_E_NOT_SUPPORTED;
                Writer part(Op::Reply);
                // The message so far: its operation and status, the body, the decode flag and status.
                if (status == 0)
                    status = WriteDecoded(id, result, &decodeThen, body.bytes().size() + 8, part, segment, kept);
                else std::free(result.dib);
                body.I32(status);
                if (status == 0) body.Bytes(part.bytes().data() + 4, part.bytes().size() - 4);
            }
        }
    }
    const int fds[1] = {segment ? segment.get() : kept};
    Reply(0, &body, fds[0] >= 0 ? std::span<const int>(fds) : std::span<const int>());
}

// The progress callback of a decode: each call is a round trip to the program, whose answer
// (0: stop) goes back to the plug-in.
int32_t Progress(void*, int32_t position, int32_t range) {
    Writer w(Op::Progress);
    w.I32(position).I32(range);
    if (!Send(kSocket, w.bytes())) std::_Exit(3);
    Message answer;
    AwaitAnswer(answer);
    win::ByteCursor in(answer.bytes.data(), answer.bytes.size());
    const auto op = in.u32();
    const auto value = in.i32();
    if (!op || Op(*op) != Op::ProgressAnswer || !value) std::_Exit(3);
    return *value;
}

// An archive's progress in bytes, as a progress message: counts above 31 bits are halved together.
int32_t ArchiveProgress(void*, int64_t done, int64_t total) {
    while (done > INT32_MAX || total > INT32_MAX || done < INT32_MIN || total < INT32_MIN) done /= 2, total /= 2;
    return Progress(nullptr, int32_t(done), int32_t(total));
}

// An archive's password callback: each request is a round trip to the program, whose callback
// fills the plug-in's buffer.
int32_t ArchivePassword(void*, uint32_t flags, const char* prompt, uint32_t size, char* buffer) {
    if (!buffer || size == 0 || size > kMaxPassword) return AMP_E_BAD_ARGUMENT;
    Writer w(Op::Password);
    w.U32(flags).U32(size).Text(prompt ? prompt : "");
    if (!Send(kSocket, w.bytes())) std::_Exit(3);
    Message answer;
    AwaitAnswer(answer);
    win::ByteCursor in(answer.bytes.data(), answer.bytes.size());
    const auto op = in.u32();
    const auto code = in.i32();
    std::string password;
    if (!op || Op(*op) != Op::PasswordAnswer || !code || !ReadText(in, password)) std::_Exit(3);
    const size_t length = std::min<size_t>(password.size(), size - 1);
    std::memcpy(buffer, password.data(), length);
    buffer[length] = '\0';
    std::fill(password.begin(), password.end(), '\0');
    return *code;
}

// A decode request as the program sent it; its texts stay in `settings`.
bool ReadRequest(win::ByteCursor& in, IDP_DecodeRequest& request, std::wstring& settings) {
    request = IDP_DecodeRequest{};
    const auto flags = in.u32();
    const auto page = in.i32();
    bool ok = flags && page;
    for (int32_t& r : request.reserved) {
        const auto v = in.i32();
        ok = ok && v;
        if (v) r = *v;
    }
    const auto width = in.i32(), height = in.i32(), mode = in.i32();
    const auto progress = in.u32(), hasSettings = in.u32();
    std::string text;
    if (!ok || !width || !height || !mode || !progress || !hasSettings || !ReadText(in, text)) return false;
    settings = win::Utf8ToWide(text);
    request.flags = *flags;
    request.page = *page;
    request.targetWidth = *width;
    request.targetHeight = *height;
    request.decodeMode = *mode;
    request.progress = *progress ? Progress : nullptr;
    request.developSettings = *hasSettings ? settings.c_str() : nullptr;
    return true;
}

// The answer of a whole decode that succeeded, into `part` (after its operation) and, for a
// picture that does not fit in the message beside the `before` bytes that come first, the
// descriptor to pass: `kept` (the kept reply segment's, not to be closed) or `fd`. The result's
// flags and fields, the picture, the extra information and the announced calls. 0, or the code to
// answer instead. Frees the picture.
int32_t WriteDecoded(uint64_t id, IDP_DecodeResult& result, const std::vector<std::pair<ThenCall, int32_t>>* then,
                     size_t before, Writer& part, UniqueFd& fd, int& kept) {
    // What follows the picture first (the extra information, the announced calls), so that the
    // picture goes in the message whenever the whole reply fits one.
    Writer tail(Op::Reply);
    tail.U32(result.extra ? 1 : 0);
    if (result.extra) {
        IDP_ExtraInfo extra = *result.extra;
        extra.developText = nullptr;
        tail.Bytes(&extra, sizeof extra);
        tail.Text(result.extra->developText ? win::WideToUtf8(result.extra->developText) : std::string());
    }
    // The picture is the reply's one segment: the announced calls carry no list.
    UniqueFd none;
    if (then) RunThenCalls(id, *then, tail, none);
    part.U32(result.flags);
    for (int32_t f : result.decoderFields) part.I32(f);
    uint64_t size = 0;
    const uint8_t* picture = static_cast<const uint8_t*>(result.dib);
    if (picture) size = PackedDibSize({picture, size_t(kMaxPicture)});
    if (picture && size == 0) {
        std::free(result.dib);
        return PI_E_OUT_OF_MEMORY;
    }
    // The size and placement come before the picture.
    const bool inlined = size && FitsInline(size, before + part.bytes().size() - 4 + 12 + tail.bytes().size() - 4);
    part.U64(size).U32(uint32_t(inlined ? Placement::Inline : Placement::Segment));
    if (inlined) {
        part.Bytes(picture, size_t(size));
    } else if (size) {
        // In the kept segment when it fits, else a segment made and sealed for this one.
        kept = g_replySegment.Fill(picture, size, ReusedSegment::kMaxKeptReply);
        if (kept < 0 && !(fd = SealedSegment(picture, size))) {
            std::free(result.dib);
            return PI_E_OUT_OF_MEMORY;
        }
    }
    std::free(result.dib);
    part.Bytes(tail.bytes().data() + 4, tail.bytes().size() - 4);
    return 0;
}

void PageDecode(uint64_t id, OpenImage& image, win::ByteCursor& in, bool withThen) {
    IDP_DecodeRequest request;
    std::wstring settings;
    std::vector<std::pair<ThenCall, int32_t>> then;
    if (!ReadRequest(in, request, settings) || (withThen && !ReadThenCalls(in, false, then))) return Reply(PI_E_BAD_ARGUMENT);
    IDP_DecodeResult result{};
    if (!image.module->pageDecode) return Reply(PI_E_NOT_SUPPORTED);
    const int32_t r = image.module->pageDecode(image.handle, &request, &result);
    if (r != 0) {
        std::free(result.dib);
        return Reply(r);
    }
    Writer body(Op::Reply);
    UniqueFd fd;
    int kept = -1;
    // The message's operation and status come first.
    if (const int32_t w = WriteDecoded(id, result, withThen ? &then : nullptr, 8, body, fd, kept); w != 0)
        return Reply(w);
    const int fds[1] = {fd ? fd.get() : kept};
    Reply(0, &body, fds[0] >= 0 ? std::span<const int>(fds) : std::span<const int>());
}

void StepStart(OpenImage& image, win::ByteCursor& in) {
    IDP_DecodeRequest request;
    std::wstring settings;
    if (!ReadRequest(in, request, settings)) return Reply(PI_E_BAD_ARGUMENT);
    if (!image.module->stepStart) return Reply(PI_E_NOT_SUPPORTED);
    IDP_StripHeader header{};
    const int32_t r = image.module->stepStart(image.handle, &request, &header);
    if (r != 0) return Reply(r);
    image.stepBitsPerPixel = header.bitsPerPixel;
    Writer body(Op::Reply);
    body.Bytes(&header, sizeof header);
    Reply(0, &body);
}

// Up to `count` steps in one answer: the strips' records inline, their bytes in one segment.
void Steps(OpenImage& image, win::ByteCursor& in) {
    const auto count = in.u32();
    if (!count || *count == 0 || *count > kMaxStrips) return Reply(PI_E_BAD_ARGUMENT);
    if (!image.module->step) return Reply(PI_E_NOT_SUPPORTED);
    std::vector<IDP_Strip> strips;
    std::vector<uint8_t> rows;
    std::vector<std::pair<uint64_t, uint64_t>> places;
    int32_t status = 0;
    while (strips.size() < *count && rows.size() < (kMaxMessage * 16)) {
        IDP_Strip strip{};
        status = image.module->step(image.handle, &strip);
        if (status != 0) break;
        const uint64_t width = uint64_t(std::max(0, strip.right - strip.left));
        const uint64_t height = uint64_t(std::max(0, strip.bottom - strip.top));
        const uint64_t bytes = strip.data ? (width * uint64_t(std::max(0, image.stepBitsPerPixel)) + 7) / 8 * height : 0;
        places.emplace_back(rows.size(), bytes);
        if (bytes) rows.insert(rows.end(), strip.data, strip.data + bytes);
        strips.push_back(strip);
    }
    Writer body(Op::Reply);
    body.U32(uint32_t(strips.size()));
    for (size_t i = 0; i < strips.size(); ++i) {
        const IDP_Strip& t = strips[i];
        body.U64(places[i].first).U64(places[i].second);
        body.U32(t.reserved).I32(t.left).I32(t.top).I32(t.right).I32(t.bottom).I32(t.rowsDone).I32(t.rowsTotal);
        body.I32(t.progressNumerator).I32(t.progressDenominator);
    }
    body.U64(rows.size());
    UniqueFd segment;
    if (!rows.empty()) {
        segment = SealedSegment(rows.data(), rows.size());
        if (!segment) return Reply(PI_E_OUT_OF_MEMORY);
    }
    const int fds[1] = {segment.get()};
    Reply(status, &body, segment ? std::span<const int>(fds) : std::span<const int>());
}

// ---- Archives -----------------------------------------------------------------------------
// The program names an archive by the id this worker gave it, and its members by the records the
// plug-in listed: the plug-in finds a member again by the record's own fields.

OpenArchive* FindArchive(win::ByteCursor& in) {
    const auto id = in.u64();
    const auto found = id ? g_archives.find(*id) : g_archives.end();
    return found == g_archives.end() ? nullptr : &found->second;
}


void ReplyHandle(uint64_t id) {
    Writer body(Op::Reply);
    body.U64(id);
    Reply(0, &body);
}

// Opens (or makes) an archive for later calls: module, flags, path, and for a new one its format.
void ArchiveOpen(win::ByteCursor& in, bool create) {
    const Module* m = ReadModule(in);
    const auto flags = in.u32();
    std::string path;
    const bool pathOk = ReadText(in, path);
    const auto format = create ? in.u32() : std::optional<uint32_t>(0);
    if (!m || !flags || !pathOk || !format || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
    const AMP_PasswordProc password = (*flags & AMP_OPEN_PASSWORD_CALLBACK) ? ArchivePassword : nullptr;
    int32_t handle = 0, r = 0;
    if (create) {
        if (!m->createArchive) return Reply(AMP_E_NOT_SUPPORTED);
        const AMP_CreateInfo info{*flags, path.c_str(), *format, password, nullptr};
        r = m->createArchive(&info, &handle);
    } else {
        if (!m->openArchive) return Reply(AMP_E_NOT_SUPPORTED);
        const AMP_OpenInfo info{*flags, path.c_str(), password, nullptr};
        r = m->openArchive(&info, &handle);
    }
    if (r != 0) return Reply(r);
    const uint64_t id = g_nextHandle++;
    g_archives[id] = OpenArchive{m, handle};
    ReplyHandle(id);
}

void ArchiveClose(win::ByteCursor& in) {
    const auto id = in.u64();
    const auto found = id && in.empty() ? g_archives.find(*id) : g_archives.end();
    if (found == g_archives.end()) return Reply(PI_E_BAD_ARGUMENT);
    const OpenArchive archive = found->second;
    g_archives.erase(found);
    // Its stepped decodes end with it.
    std::erase_if(g_decodes, [&](const auto& d) { return d.second.archive == *id; });
    const AMP_CloseInfo close{};
    Reply(archive.module->closeArchive ? archive.module->closeArchive(archive.handle, &close) : AMP_E_NOT_SUPPORTED);
}

// The listing: flags and count inline, the records in a sealed segment.
void ArchiveInfo(win::ByteCursor& in) {
    OpenArchive* a = FindArchive(in);
    if (!a || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
    if (!a->module->archiveInfo) return Reply(AMP_E_NOT_SUPPORTED);
    AMP_ArchiveInfo info{};
    const int32_t r = a->module->archiveInfo(a->handle, &info);
    if (r != 0) return Reply(r);
    if (info.count > kMaxMembers || (info.count && !info.members)) return Reply(AMP_E_OUT_OF_MEMORY);
    UniqueFd segment;
    if (info.count) {
        segment = SealedSegment(info.members, uint64_t(info.count) * sizeof(AMP_FileInfo));
        if (!segment) return Reply(AMP_E_OUT_OF_MEMORY);
    }
    Writer body(Op::Reply);
    body.U32(info.flags).U32(info.count);
    const int fds[1] = {segment.get()};
    Reply(0, &body, segment ? std::span<const int>(fds) : std::span<const int>());
}

// A member and where it goes: a path, or the program's segment of `size` bytes.
bool ReadDecodeTarget(win::ByteCursor& in, Message& message, AMP_FileInfo& member, std::string& path,
                      bool& hasPath, MappedTarget& target, bool& progress) {
    const bool memberOk = in.copy(&member, sizeof member);
    const bool pathOk = ReadOptionalText(in, path, hasPath);
    const auto size = in.u64();
    const auto hasProgress = in.u32();
    if (!memberOk || !pathOk || !size || !hasProgress || !in.empty()) return false;
    member.name[AMP_NAME_SIZE - 1] = '\0';
    member.password[AMP_PASSWORD_SIZE - 1] = '\0';
    progress = *hasProgress != 0;
    if (*size == 0) return message.fds.empty();
    struct stat st{};
    if (message.fds.size() != 1 || ::fstat(message.fds[0].get(), &st) != 0 || uint64_t(st.st_size) < *size)
        return false;
    void* data = ::mmap(nullptr, *size, PROT_READ | PROT_WRITE, MAP_SHARED, message.fds[0].get(), 0);
    if (data == MAP_FAILED) return false;
    target.data = data, target.size = *size;
    return true;
}

void ArchiveDecode(win::ByteCursor& in, Message& message) {
    OpenArchive* a = FindArchive(in);
    AMP_FileInfo member{};
    std::string path;
    bool hasPath = false, progress = false;
    MappedTarget target;
    if (!a || !ReadDecodeTarget(in, message, member, path, hasPath, target, progress)) return Reply(PI_E_BAD_ARGUMENT);
    if (!a->module->fileDecode) return Reply(AMP_E_NOT_SUPPORTED);
    const AMP_DecodeInfo decode{0, hasPath ? path.c_str() : nullptr, target.data, progress ? ArchiveProgress : nullptr,
                                nullptr};
    Reply(a->module->fileDecode(a->handle, &member, &decode));
}

void ArchiveStepStart(win::ByteCursor& in, Message& message) {
    const auto archiveId = in.u64();
    const auto found = archiveId ? g_archives.find(*archiveId) : g_archives.end();
    AMP_FileInfo member{};
    std::string path;
    bool hasPath = false, progress = false;
    SteppedDecode d;
    if (found == g_archives.end() || !ReadDecodeTarget(in, message, member, path, hasPath, d.target, progress))
        return Reply(PI_E_BAD_ARGUMENT);
    d.module = found->second.module;
    d.archive = *archiveId;
    if (!d.module->decodeStart) return Reply(AMP_E_NOT_SUPPORTED);
    const AMP_DecodeInfo decode{0, hasPath ? path.c_str() : nullptr, d.target.data,
                                progress ? ArchiveProgress : nullptr, nullptr};
    const int32_t r = d.module->decodeStart(found->second.handle, &d.handle, &member, &decode);
    if (r != 0) return Reply(r);
    const uint64_t id = g_nextHandle++;
    g_decodes.emplace(id, std::move(d));
    ReplyHandle(id);
}

void ArchiveStep(win::ByteCursor& in, bool stop) {
    const auto id = in.u64();
    const auto found = id && in.empty() ? g_decodes.find(*id) : g_decodes.end();
    if (found == g_decodes.end()) return Reply(PI_E_BAD_ARGUMENT);
    const SteppedDecode& d = found->second;
    if (stop) {
        const int32_t r = d.module->decodeStop ? d.module->decodeStop(d.handle) : AMP_E_NOT_SUPPORTED;
        g_decodes.erase(found);
        return Reply(r);
    }
    if (!d.module->decodeStep) return Reply(AMP_E_NOT_SUPPORTED);
    AMP_DecodeProgress progress{};
    const int32_t r = d.module->decodeStep(d.handle, &progress);
    if (r != 0) return Reply(r);
    // The program copies what the segment holds up to `done`: it must lie inside the target.
    if (progress.done > progress.total || (d.target.size && progress.done > d.target.size))
        return Reply(AMP_E_CORRUPT);
    Writer body(Op::Reply);
    body.Bytes(&progress, sizeof progress);
    Reply(0, &body);
}

// The long part of a request (member records, names, sources) comes in a segment of its own, so
// that a call on thousands of members fits one message.
bool MapBulk(win::ByteCursor& in, Message& message, SharedBlock& bulk, win::ByteCursor& out) {
    const auto size = in.u64();
    if (!size || *size > kMaxMetadata || message.fds.size() != 1 || !bulk.Map(message.fds[0].get(), *size))
        return false;
    out = win::ByteCursor(bulk.data(), size_t(bulk.size()));
    return true;
}

bool ReadMembers(win::ByteCursor& in, std::vector<AMP_FileInfo>& records, std::vector<const AMP_FileInfo*>& pointers) {
    const auto count = in.u32();
    if (!count || *count > kMaxMembers) return false;
    records.resize(*count);
    for (AMP_FileInfo& r : records) {
        if (!in.copy(&r, sizeof r)) return false;
        r.name[AMP_NAME_SIZE - 1] = '\0';
        r.password[AMP_PASSWORD_SIZE - 1] = '\0';
    }
    for (const AMP_FileInfo& r : records) pointers.push_back(&r);
    return true;
}

void ArchiveChange(Op op, win::ByteCursor& in, Message& message) {
    OpenArchive* a = FindArchive(in);
    const auto hasProgress = in.u32();
    SharedBlock bulk;
    win::ByteCursor list;
    if (!a || !hasProgress || !MapBulk(in, message, bulk, list) || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
    const AMP_ProgressProc progress = *hasProgress ? ArchiveProgress : nullptr;
    const Module& m = *a->module;
    if (op == Op::ArchiveAdd) {
        const auto hasParams = list.u32();
        AMP_AddParams params{};
        const bool paramsOk = hasParams && (!*hasParams || list.copy(&params, sizeof params));
        const auto count = list.u32();
        if (!paramsOk || !count || *count > kMaxMembers) return Reply(PI_E_BAD_ARGUMENT);
        std::vector<std::string> texts(size_t(*count) * 2);
        for (std::string& t : texts)
            if (!ReadText(list, t) || t.find('\0') != std::string::npos) return Reply(PI_E_BAD_ARGUMENT);
        if (!list.empty()) return Reply(PI_E_BAD_ARGUMENT);
        std::vector<const char*> sources, names;
        for (uint32_t i = 0; i < *count; ++i) sources.push_back(texts[i].c_str()), names.push_back(texts[*count + i].c_str());
        sources.push_back(nullptr), names.push_back(nullptr);
        if (!m.addFiles) return Reply(AMP_E_NOT_SUPPORTED);
        const AMP_AddInfo info{0, sources.data(), names.data(), progress, nullptr};
        int32_t added = 0;
        const int32_t r = m.addFiles(a->handle, *hasParams ? &params : nullptr, &info, &added);
        ::explicit_bzero(params.password, sizeof params.password);
        Writer body(Op::Reply);
        body.I32(added);
        return Reply(r, &body);
    }
    std::vector<AMP_FileInfo> records;
    std::vector<const AMP_FileInfo*> members;
    if (!ReadMembers(list, records, members)) return Reply(PI_E_BAD_ARGUMENT);
    if (op == Op::ArchiveDelete) {
        if (!list.empty()) return Reply(PI_E_BAD_ARGUMENT);
        if (!m.deleteFiles) return Reply(AMP_E_NOT_SUPPORTED);
        const AMP_DeleteInfo info{0, uint32_t(members.size()), members.data(), progress, nullptr};
        return Reply(m.deleteFiles(a->handle, &info));
    }
    // Renames: the new names one after the other, each NUL-terminated as the plug-in reads them.
    std::string newNames;
    for (size_t i = 0; i < members.size(); ++i) {
        std::string name;
        if (!ReadText(list, name) || name.find('\0') != std::string::npos) return Reply(PI_E_BAD_ARGUMENT);
        newNames += name;
        newNames += '\0';
    }
    if (!list.empty()) return Reply(PI_E_BAD_ARGUMENT);
    if (!m.renameFiles) return Reply(AMP_E_NOT_SUPPORTED);
    const AMP_RenameInfo info{0, uint32_t(members.size()), members.data(), newNames.c_str(), progress, nullptr};
    Reply(m.renameFiles(a->handle, &info));
}

void Serve(Message& message) {
    win::ByteCursor in(message.bytes.data(), message.bytes.size());
    const auto op = in.u32();
    if (!op) return Reply(PI_E_BAD_ARGUMENT);
    switch (Op(*op)) {
        case Op::Load:
            return Reply(Load(in));
        case Op::Open:
        case Op::OpenWithInfo:
            return Open(in, message, Op(*op) == Op::OpenWithInfo);
        case Op::OpenThenDecode:
            return Open(in, message, true, true);
        case Op::Encode:
            return Encode(in, message);
        case Op::JpegTrans:
            return JpegTrans(in, message);
        case Op::ArchiveOpen:
        case Op::ArchiveCreate:
            return ArchiveOpen(in, Op(*op) == Op::ArchiveCreate);
        case Op::ArchiveClose:
            return ArchiveClose(in);
        case Op::ArchiveInfo:
            return ArchiveInfo(in);
        case Op::ArchiveDecode:
            return ArchiveDecode(in, message);
        case Op::ArchiveStepStart:
            return ArchiveStepStart(in, message);
        case Op::ArchiveStep:
        case Op::ArchiveStepStop:
            return ArchiveStep(in, Op(*op) == Op::ArchiveStepStop);
        case Op::ArchiveAdd:
        case Op::ArchiveDelete:
        case Op::ArchiveRename:
            return ArchiveChange(Op(*op), in, message);
        case Op::SetMetadata:
            return SetMetadata(in, message);
        case Op::SessionStart:
            return SessionStart(in, message);
        case Op::SessionPage:
            return SessionPage(in, message);
        case Op::SessionFinish:
            return SessionFinish(in);
        default:
            break;
    }
    const auto id = in.u64();
    const auto found = id ? g_images.find(*id) : g_images.end();
    if (found == g_images.end()) return Reply(PI_E_BAD_ARGUMENT);
    OpenImage* image = &found->second;
    const Module& m = *image->module;
    switch (Op(*op)) {
        case Op::Close: {
            const int32_t r = m.closeImage ? m.closeImage(image->handle) : PI_E_NOT_SUPPORTED;
            g_images.erase(found);
            return Reply(r);
        }
        case Op::ImageInfo: {
            Writer body(Op::Reply);
            const int32_t r = ImageInfo(*image, body);
            return r != 0 ? Reply(r) : Reply(0, &body);
        }
        case Op::PageInfo: {
            const auto page = in.i32();
            if (!page) return Reply(PI_E_BAD_ARGUMENT);
            Writer body(Op::Reply);
            const int32_t r = PageInfo(*image, *page, body);
            return r != 0 ? Reply(r) : Reply(0, &body);
        }
        case Op::IsAutoRotated:
            return Reply(m.isAutoRotated ? m.isAutoRotated(image->handle) : -1);
        case Op::Metadata: {
            const auto page = in.i32();
            if (!page || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
            if (!m.getMetadataList) return Reply(PI_E_NOT_SUPPORTED);
            MetadataListPtr list(new CMetadataList);
            const int32_t r = m.getMetadataList(image->handle, *page, 0, nullptr, list.get());
            return r != 0 ? Reply(r) : ReplyList(list.get());
        }
        case Op::ColorProfile: {
            std::string path;
            bool hasPath = false;
            const bool pathOk = ReadOptionalText(in, path, hasPath);
            const auto reserved = in.u32(), reserved2 = in.u32();
            if (!pathOk || !reserved || !reserved2 || !in.empty()) return Reply(PI_E_BAD_ARGUMENT);
            if (!m.getColorProfileW) return Reply(PI_E_NOT_SUPPORTED);
            const std::wstring wide = win::Utf8ToWide(path);
            const IDP_ColorProfileRequestW request{*reserved, hasPath ? wide.c_str() : nullptr, *reserved2};
            return Reply(m.getColorProfileW(image->handle, &request));
        }
        case Op::PageDecode:
        case Op::PageDecodeThen:
            return PageDecode(*id, *image, in, Op(*op) == Op::PageDecodeThen);
        case Op::StepStart:
            return StepStart(*image, in);
        case Op::Step:
            return Steps(*image, in);
        case Op::StepStop:
            image->stepBitsPerPixel = 0;
            return Reply(m.stepStop ? m.stepStop(image->handle) : PI_E_NOT_SUPPORTED);
        default:
            return Reply(PI_E_BAD_ARGUMENT);
    }
}

// An exception escaping a plug-in is reported; the program then replaces this worker, since the
// plug-in's state is no longer known.
void ServeGuarded(Message& message) {
    try {
        Serve(message);
    } catch (const std::exception& e) {
        Writer w(Op::Fault);
        w.Text(e.what());
        Send(kSocket, w.bytes());
    } catch (...) {
        Writer w(Op::Fault);
        w.Text("unknown exception");
        Send(kSocket, w.bytes());
    }
}

// The address-space limit counts what is mapped already (a sanitizer's shadow is large), and room
// for one thread per processor on top of the allowance: a malloc arena (each reserves 64 MiB of
// address space) and a stack. The allowance then measures a plug-in's data, not reservations, and
// the threads of a plug-in whose data fits it can start: libgomp (OpenMP in LibRaw) ends the
// process when it cannot start one, which would be taken for a fault of the file.
void LimitAddressSpace(unsigned long long allowance) {
    const long processors = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    // Arenas as many as processors (glibc's default allows eight times as many).
    ::mallopt(M_ARENA_MAX, int(std::min(processors, 256L)));
    if (allowance == 0) return;
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    rlimit stack{};
    const uint64_t kArena = uint64_t(64) << 20, kUnlimitedStack = uint64_t(32) << 20;
    const uint64_t stackSize = ::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY
                                   ? kUnlimitedStack
                                   : std::min<uint64_t>(stack.rlim_cur, kUnlimitedStack);
    const unsigned long long limit =
        pages * uint64_t(::sysconf(_SC_PAGESIZE)) + allowance + uint64_t(processors) * (kArena + stackSize);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_AS, &rl);
}

// The program went away with images, decodes or archives still open (it quit or died mid-way):
// the modules get their handles back, so that a module's own end-of-session work runs and
// nothing of theirs is left behind.
void CloseEverything() {
    for (auto& [id, d] : g_decodes)
        if (d.module->decodeStop) d.module->decodeStop(d.handle);
    g_decodes.clear();
    const AMP_CloseInfo close{};
    for (auto& [id, archive] : g_archives)
        if (archive.module->closeArchive) archive.module->closeArchive(archive.handle, &close);
    g_archives.clear();
    for (auto& [id, image] : g_images)
        if (image.module->closeImage) image.module->closeImage(image.handle);
    g_images.clear();
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    LimitAddressSpace(argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 0);
    Message message;
    for (;;) {
        // A large reply segment goes once no request has come for a while.
        if (g_replySegment.Capacity() > ReusedSegment::kIdleKept) {
            pollfd p{kSocket, POLLIN, 0};
            int ready;
            do ready = ::poll(&p, 1, ReusedSegment::kIdleReleaseMs);
            while (ready < 0 && errno == EINTR);
            if (ready == 0) g_replySegment.Release();
        }
        const int r = Receive(kSocket, message);
        if (r <= 0) {
            CloseEverything();
            return r == 0 ? 0 : 2;
        }
        ServeGuarded(message);
    }
}
