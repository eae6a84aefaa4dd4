// Test decoder that misbehaves on marked input, for the tests of isolated calls. It takes any
// "*.tst" source that holds "FLT"; a mark "open:<fault>" makes the open entry misbehave, a mark
// "page:<fault>" the page decode, "step:<fault>" each progressive step. Faults: segv, abort, div0, loop, alloc (64 GiB, then touched),
// throw, nomem (the same allocation, answered with its own out-of-memory code), slow (a decode
// that takes 5 s, long enough to be killed in the middle). Otherwise a page decodes to 4 x 2 pixels, 24 bits, taken from the bytes.
// Its encoder's default parameters of format "CRSH" crash the program (a call that stays in it);
// its one-call encode misbehaves as the target's file name says ("segv.crsh"), else writes the rows;
// its metadata rewrite misbehaves the same way, else writes "META" over the file.
// As an archive plug-in ("*.fla"), each archive holds one member "member" of 4 bytes whose decode
// misbehaves as the archive's mark "member:<fault>" says, else gives "DATA"; a mark "open:<fault>"
// makes the open misbehave ("open:password" asks for a password first).
// The fault "lie" stands for a worker whose own code a plug-in corrupted: the entry sends the
// program a message of the test's making on the worker's socket and waits to be killed (see Lie).
// Marks of lies: decoder "open:", "info:", "page:", "start:", "step:", "meta:"; archive "open:",
// "info:", "member:" (a whole or a stepped decode), "add:".
// A page's information misbehaves as "pagerecord:<fault>" says ("fail": it answers that it failed).
// A mark "journal:<path>" makes each decoder entry add its name to that file, a line a call, so
// that a test sees which calls the plug-in got and in which order.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "PlugInABI/PlugInABI.h"

namespace {

const IDP_FormatInfo kFormats[] = {
    {IDP_CAP_FORMATS, PI_FORMAT_ID('T', 'S', 'T', 0), "Faulty test image", "TST", "tst\0", -1, 0},
};
const IDP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Faulty decoder", IDP_CAP_FORMATS, 1, kFormats};

const IEP_FormatInfo kEncFormats[] = {
    {0, PI_FORMAT_ID('C', 'R', 'S', 'H'), "Crashing encoder", "CRSH", "crsh", 0},
};
const IEP_PlugInInfo kEncInfo = {0, PI_INFO_VERSION, "Faulty encoder", 0, 1, kEncFormats};

int* volatile g_nowhere = nullptr;
volatile int g_zero = 0, g_hundred = 100;

struct Image {
    std::string bytes;
    int row = -1;  // the next progressive row, -1 when not stepping
    uint8_t rows[2][12] = {};
};

std::string Mark(const std::string& bytes, const char* where) {
    const size_t at = bytes.find(where);
    if (at == std::string::npos) return {};
    const size_t start = at + std::strlen(where);
    const size_t end = bytes.find_first_of(" \n", start);
    return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The worker's socket to the program.
constexpr int kWorkerSocket = 3;

uint32_t Take32(const char*& p, const char* end) {
    uint32_t v = 0;
    if (end - p >= 4) std::memcpy(&v, p, 4);
    p += 4;
    return v;
}

// Sends what follows "\nLIE\n" in the source: a message (length, bytes), a segment sent beside it
// (length, bytes; none when 0) with its seals, and a 32-bit value written at an offset of the
// segment once the message has gone (offset 0: nothing written; the segment then stays mapped
// writable). Then waits until the program kills the worker.
[[noreturn]] void Lie(const std::string& bytes) {
    // Only a worker's descriptor 3 is its socket.
    if (std::strcmp(program_invocation_short_name, "lumvue-plugin-host") != 0) std::abort();
    const size_t at = bytes.find("\nLIE\n");
    const char* p = bytes.data() + (at == std::string::npos ? bytes.size() : at + 5);
    const char* end = bytes.data() + bytes.size();
    const uint32_t messageSize = Take32(p, end);
    const char* message = p;
    p += messageSize;
    const uint32_t segmentSize = Take32(p, end);
    const char* segment = p;
    p += segmentSize;
    const uint32_t seals = Take32(p, end), rewriteAt = Take32(p, end), rewrite = Take32(p, end);
    if (p > end) std::abort();
    int fd = -1;
    char* view = nullptr;
    if (segmentSize) {
        fd = ::memfd_create("lie", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0 || ::write(fd, segment, segmentSize) != ssize_t(segmentSize)) std::abort();
        if (rewriteAt)
            view = static_cast<char*>(::mmap(nullptr, segmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        if (seals) ::fcntl(fd, F_ADD_SEALS, int(seals));
    }
    iovec iov{const_cast<char*>(message), messageSize};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    ::sendmsg(kWorkerSocket, &msg, MSG_NOSIGNAL);
    if (view && view != MAP_FAILED && rewriteAt + 4 <= segmentSize) {
        // Long enough for the program to have checked what it got.
        ::usleep(200000);
        std::memcpy(view + rewriteAt, &rewrite, 4);
    }
    // Until killed, or until the program has gone (a test that failed and ended).
    for (pollfd p{kWorkerSocket, POLLRDHUP, 0};;)
        if (::poll(&p, 1, -1) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR))) std::_Exit(0);
}

int32_t Misbehave(const std::string& fault, const std::string& source = {}) {
    constexpr size_t kHuge = size_t(64) << 30;
    if (fault == "lie") Lie(source);
    if (fault == "segv") *g_nowhere = 1;
    if (fault == "abort") std::abort();
    // Both operands unknown: the compiler cannot turn the division into a comparison.
    if (fault == "div0") return g_hundred / g_zero;
    if (fault == "loop")
        for (volatile int spin = 1; spin;) {
        }
    if (fault == "throw") throw std::runtime_error("marked input");
    if (fault == "slow") ::usleep(5000000);
    if (fault == "fail") return PI_E_FAILED;
    if (fault == "alloc") {
        // Never touch 64 GiB of a machine without an address-space limit.
        rlimit rl{};
        if (::getrlimit(RLIMIT_AS, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return PI_E_CORRUPT;
        auto* block = static_cast<char*>(std::malloc(kHuge));
        for (size_t i = 0; i < kHuge; i += 4096) block[i] = 1;
        std::free(block);
    }
    if (fault == "nomem") {
        void* block = std::malloc(kHuge);
        std::free(block);
        return PI_E_OUT_OF_MEMORY;
    }
    return 0;
}

void Journal(const std::string& bytes, const char* entry) {
    const std::string path = Mark(bytes, "journal:");
    if (path.empty()) return;
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", entry);
        std::fclose(f);
    }
}

}  // namespace

PI_EXPORT int32_t IDP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t IDP_Free(void) { return 0; }
PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
    if (!source || !source->data) return PI_E_NOT_THIS_FORMAT;
    std::string bytes(reinterpret_cast<const char*>(source->data), source->totalSize);
    if (bytes.find("FLT") == std::string::npos) return PI_E_NOT_THIS_FORMAT;
    if (int32_t r = Misbehave(Mark(bytes, "open:"), bytes)) return r;
    Journal(bytes, "open");
    *handle = new Image{std::move(bytes)};
    return 0;
}
PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) {
    Journal(static_cast<Image*>(handle)->bytes, "close");
    delete static_cast<Image*>(handle);
    return 0;
}
PI_EXPORT int32_t IDP_GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* info) {
    const auto* image = static_cast<Image*>(handle);
    Journal(image->bytes, ("page info " + std::to_string(page)).c_str());
    if (int32_t r = Misbehave(Mark(image->bytes, "pagerecord:"), image->bytes)) return r;
    if (page != 0) return PI_E_FAILED;
    std::memset(info, 0, sizeof *info);
    info->width = 4;
    info->height = 2;
    info->bitsPerSample = 8;
    info->samplesPerPixel = 3;
    return 0;
}
PI_EXPORT int32_t IDP_IsAutoRotated(IDP_Handle handle) {
    Journal(static_cast<Image*>(handle)->bytes, "auto-rotated");
    return -1;
}
PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* info) {
    const auto* image = static_cast<Image*>(handle);
    Journal(image->bytes, "image info");
    if (int32_t r = Misbehave(Mark(image->bytes, "info:"), image->bytes)) return r;
    std::memset(info, 0, sizeof *info);
    info->formatId = kFormats[0].formatId;
    info->width = 4;
    info->height = 2;
    info->bitsPerSample = 8;
    info->samplesPerPixel = 3;
    info->pageCount = 1;
    return 0;
}
PI_EXPORT int32_t IDP_PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result) {
    const auto* image = static_cast<Image*>(handle);
    Journal(image->bytes, "decode");
    if (int32_t r = Misbehave(Mark(image->bytes, "page:"), image->bytes)) return r;
    if (request->progress && !request->progress(request->progressContext, 1, 2)) return PI_E_CANCELLED;
    constexpr int kWidth = 4, kHeight = 2, kStride = 12;
    auto* dib = static_cast<uint8_t*>(std::calloc(1, 40 + kStride * kHeight));
    const int32_t header[] = {40, kWidth, kHeight};
    std::memcpy(dib, header, sizeof header);
    const uint16_t planes[] = {1, 24};
    std::memcpy(dib + 12, planes, sizeof planes);
    for (int i = 0; i < kStride * kHeight; ++i) dib[40 + i] = uint8_t(image->bytes[size_t(i) % image->bytes.size()] + i);
    std::memset(result, 0, sizeof *result);
    result->dib = dib;
    return 0;
}

// Two rows of four 24-bit pixels, one per step.
PI_EXPORT int32_t IDP_PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest*, IDP_StripHeader* header) {
    auto* image = static_cast<Image*>(handle);
    if (int32_t r = Misbehave(Mark(image->bytes, "start:"), image->bytes)) return r;
    std::memset(header, 0, sizeof *header);
    header->flags = IDP_STRIP_TOP_FIRST;
    header->width = 4;
    header->height = 2;
    header->bitsPerPixel = 24;
    for (int i = 0; i < 24; ++i) image->rows[i / 12][i % 12] = uint8_t(image->bytes[size_t(i) % image->bytes.size()] ^ i);
    image->row = 0;
    return 0;
}
PI_EXPORT int32_t IDP_PageDecodeStep(IDP_Handle handle, IDP_Strip* strip) {
    auto* image = static_cast<Image*>(handle);
    if (int32_t r = Misbehave(Mark(image->bytes, "step:"), image->bytes)) return r;
    if (image->row < 0 || image->row >= 2) return PI_E_FAILED;
    std::memset(strip, 0, sizeof *strip);
    strip->left = 0, strip->right = 4;
    strip->top = image->row, strip->bottom = image->row + 1;
    strip->data = image->rows[image->row];
    strip->rowsDone = ++image->row;
    strip->rowsTotal = 2;
    return 0;
}
PI_EXPORT int32_t IDP_PageDecodeStop(IDP_Handle handle) {
    static_cast<Image*>(handle)->row = -1;
    return 0;
}
PI_EXPORT int32_t IDP_GetMetadataList(IDP_Handle handle, int32_t, int32_t, void*, PI_MetadataList*) {
    const auto* image = static_cast<Image*>(handle);
    Journal(image->bytes, "metadata");
    if (int32_t r = Misbehave(Mark(image->bytes, "meta:"), image->bytes)) return r;
    return 0;
}

PI_EXPORT int32_t IEP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t IEP_Free(void) { return 0; }
PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** info) {
    *info = &kEncInfo;
    return 0;
}
PI_EXPORT int32_t IEP_GetDefaultEncodeParams(uint32_t formatId, uint32_t*, void*) {
    if (formatId == kEncFormats[0].formatId) *g_nowhere = 1;
    return PI_E_NOT_SUPPORTED;
}
namespace {
// Misbehaves as the file's name says, else writes the bytes over it.
int32_t WriteMarked(const wchar_t* target, const void* bytes, size_t size) {
    std::string path;
    for (const wchar_t* c = target; *c; ++c) path += char(*c);
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1, path.find('.', slash) - slash - 1);
    if (int32_t r = Misbehave(name)) return r;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return PI_E_IO;
    std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    return 0;
}
}  // namespace

PI_EXPORT int32_t IEP_ImageEncodeW(const IEP_TargetW* target, const void*, const IEP_EncodeInfo*, const IEP_PageW* page,
                                   const IEP_Progress*) {
    if (!target || !target->path || !page || !page->bits) return PI_E_BAD_ARGUMENT;
    return WriteMarked(target->path, page->bits, 8);  // one row of two 24-bit pixels
}
PI_EXPORT int32_t IEP_SetMetadataListW(const wchar_t* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    if (!path || !list) return PI_E_BAD_ARGUMENT;
    return WriteMarked(path, "META", 4);
}

namespace {
const AMP_FormatInfo kArchiveFormats[] = {{AMP_FORMAT_READ, PI_FORMAT_ID('F', 'L', 'A', 0), "Faulty archive", "FLA", "fla\0"}};
std::string g_archives[8];
}  // namespace

PI_EXPORT int32_t AMP_Init(const void*) { return 0; }
PI_EXPORT int32_t AMP_GetPlugInInfo(AMP_PlugInInfo* info) {
    if (info->size != sizeof *info) return AMP_E_WRONG_RECORD_SIZE;
    info->version = AMP_PLUGIN_INFO_VERSION;
    info->formatCount = 1;
    info->formats = kArchiveFormats;
    return 0;
}
PI_EXPORT int32_t AMP_OpenArchive(const AMP_OpenInfo* info, int32_t* archive) {
    FILE* f = info && info->path ? std::fopen(info->path, "rb") : nullptr;
    if (!f) return AMP_E_MISSING_FILE;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
    // "open:password" asks the caller's password callback first and opens when it answers.
    if (Mark(text, "open:") == "password") {
        char password[64] = {};
        if (!(info->flags & AMP_OPEN_PASSWORD_CALLBACK) || !info->passwordProc) return AMP_E_NO_PASSWORD;
        if (int32_t r = info->passwordProc(info->passwordData, 0, "password", sizeof password, password)) return r;
    }
    if (int32_t r = Misbehave(Mark(text, "open:"), text)) return r;
    for (int i = 0; i < 8; ++i)
        if (g_archives[i].empty()) {
            g_archives[i] = text;
            *archive = i + 1;
            return 0;
        }
    return AMP_E_OUT_OF_MEMORY;
}
PI_EXPORT int32_t AMP_CloseArchive(int32_t archive, const AMP_CloseInfo*) {
    if (archive < 1 || archive > 8) return AMP_E_BAD_ARGUMENT;
    g_archives[archive - 1].clear();
    return 0;
}
PI_EXPORT int32_t AMP_GetArchiveInfo(int32_t archive, AMP_ArchiveInfo* info) {
    static AMP_FileInfo member{};
    if (archive < 1 || archive > 8) return AMP_E_BAD_ARGUMENT;
    const std::string& text = g_archives[archive - 1];
    if (int32_t r = Misbehave(Mark(text, "info:"), text)) return r;
    member.size = 4;
    std::strcpy(member.name, "member");
    info->flags = 0;
    info->count = 1;
    info->members = &member;
    return 0;
}
PI_EXPORT int32_t AMP_FileDecode(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info) {
    if (archive < 1 || archive > 8 || !member || std::strcmp(member->name, "member") != 0) return AMP_E_BAD_ARGUMENT;
    if (int32_t r = Misbehave(Mark(g_archives[archive - 1], "member:"), g_archives[archive - 1])) return r;
    if (info->buffer) std::memcpy(info->buffer, "DATA", 4);
    if (info->path) {
        FILE* f = std::fopen(info->path, "wb");
        if (!f) return AMP_E_IO;
        std::fwrite("DATA", 1, 4, f);
        std::fclose(f);
    }
    return 0;
}

// A stepped decode gives the member in one step, misbehaving there as the member's mark says.
PI_EXPORT int32_t AMP_FileDecodeStart(int32_t archive, int32_t* decode, const AMP_FileInfo* member,
                                      const AMP_DecodeInfo* info) {
    if (archive < 1 || archive > 8 || !decode || !member || !info) return AMP_E_BAD_ARGUMENT;
    *decode = archive;
    return 0;
}
PI_EXPORT int32_t AMP_FileDecodeStep(int32_t decode, AMP_DecodeProgress* progress) {
    if (decode < 1 || decode > 8) return AMP_E_BAD_ARGUMENT;
    const std::string& text = g_archives[decode - 1];
    if (int32_t r = Misbehave(Mark(text, "member:"), text)) return r;
    progress->total = progress->done = 4;
    return 0;
}
PI_EXPORT int32_t AMP_FileDecodeStop(int32_t decode) { return decode < 1 || decode > 8 ? AMP_E_BAD_ARGUMENT : 0; }
PI_EXPORT int32_t AMP_AddFiles(int32_t archive, const AMP_AddParams*, const AMP_AddInfo*, int32_t* added) {
    if (archive < 1 || archive > 8) return AMP_E_BAD_ARGUMENT;
    const std::string& text = g_archives[archive - 1];
    if (int32_t r = Misbehave(Mark(text, "add:"), text)) return r;
    if (added) *added = 0;
    return AMP_E_NOT_SUPPORTED;
}
