// The encoder entry points (IEP_*) and the metadata rewrite of existing files.
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <cstring>

#include "CodecSupport/FormatRecords.h"
#include "Win/AtomicFile.h"
#include "Plugin.h"

namespace vyk {

// Defined with the decoder entry points and declared again here, so both signatures must be
// changed together.
int32_t SupportedKinds(uint32_t formatId, int32_t* count, const PI_GUID** kinds, bool writing);

// The writer gets only the descriptor; the file behind it stays with the session and must outlive
// the writer.
std::unique_ptr<Writer> NewWriter(Format format, int fd) {
    switch (format) {
        case kJpeg: return NewJpegWriter(fd);
        case kPng: return NewPngWriter(fd);
        case kTiff: return NewTiffWriter(fd);
        case kGif: return NewGifWriter(fd);
        case kBmp: return NewBmpWriter(fd);
        case kWebp: return NewWebpWriter(fd);
        default: return nullptr;
    }
}

namespace {

// The options dialog's library: beside this module, loaded on first use so that processes
// that only decode or encode never load the window toolkit.
std::string DialogLibraryPath() {
    Dl_info self{};
    // Asking for the module that contains this very function gives the plug-in's own path,
    // wherever the host loaded it from. If that fails, the empty path makes the dialog count as
    // absent.
    if (!dladdr(reinterpret_cast<void*>(&DialogLibraryPath), &self) || !self.dli_fname) return {};
    return (std::filesystem::path(self.dli_fname).parent_path() / kDialogLibrary).string();
}

// The search is made once and its outcome kept, failure included, so a library added later is not
// noticed by a running process. The lock keeps two threads from loading it at the same time or
// seeing a half-finished search.
ShowDialogFn DialogEntry() {
    static std::mutex lock;
    static ShowDialogFn entry = nullptr;
    static bool tried = false;
    std::lock_guard<std::mutex> hold(lock);
    if (!tried) {
        tried = true;
        const std::string path = DialogLibraryPath();
        // The module handle is never closed, and RTLD_NODELETE keeps the code mapped, so the
        // stored function pointer stays valid for the life of the process.
        if (void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            entry = reinterpret_cast<ShowDialogFn>(dlsym(module, kDialogEntry));
    }
    return entry;
}

IEP_FormatInfo formatRecords[kFormatCount];
IEP_PlugInInfo info;

void Build() {
    std::error_code ec;
    // This only looks for the file and does not load it. With the error code overload, a failed
    // lookup counts as no dialog instead of throwing.
    const bool dialog = std::filesystem::exists(DialogLibraryPath(), ec);
    for (int i = 0; i < kFormatCount; ++i) {
        const FormatDesc& d = kFormats[i];
        // BMP has no settings to show, so it never gets the dialog flag, and
        // IEP_ShowEncodeParamsDialog refuses it to match. TIFF with the library present carries
        // both the pages flag and the dialog flag.
        const uint32_t flags = d.encoderFlags | (dialog && i != kBmp ? IEP_FORMAT_DIALOG : 0);
        codec::FillEncoderFormat(formatRecords[i], {d.id, d.shortName, d.description, d.extensions}, flags, i);
    }
    info.version = PI_INFO_VERSION;
    // Copying one byte less than the field leaves its last byte zero, since static storage starts
    // cleared.
    std::strncpy(info.name, "Vyk Standard Image Encoder", sizeof info.name - 1);
    info.formatCount = kFormatCount;
    info.formats = formatRecords;
}

// A file being written: pages go to the atomic writer's temporary file, which replaces the
// target at the end (and is removed when the session ends without that).
struct Session {
    Format format;
    AtomicFile file;
    std::unique_ptr<Writer> writer;  // destroyed before the file
    // The writer is finished and destroyed before the commit, so nothing is written once the
    // temporary file takes the target's place. If finishing fails there is no commit, and the old
    // target stays.
    int32_t Finish() {
        int32_t r = writer->Finish();
        writer.reset();
        return r == PI_OK ? codec::CommitReplacement(file) : r;
    }
};

// A null block is accepted. Otherwise at least 4 bytes must be readable; they are copied out
// because the block need not be aligned.
int32_t CheckParams(Format format, const void* block) {
    if (!block) return PI_OK;
    uint32_t size;
    std::memcpy(&size, block, 4);
    // A 24-byte JPEG block passed for PNG, which expects 16 bytes, is refused.
    return size == ParamsSize(format) ? PI_OK : PI_E_WRONG_SIZE;
}

// The arguments are checked before the disk is touched, and out is set only on success. An early
// return destroys the new session and with it any temporary file.
int32_t StartSession(uint32_t formatId, const std::string& target, std::unique_ptr<Session>& out) {
    if (!Initialised()) return PI_E_NOT_INITIALISED;
    const int format = FormatOfId(formatId);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    if (target.empty()) return PI_E_BAD_ARGUMENT;
    auto s = std::make_unique<Session>();
    s->format = Format(format);
    if (int32_t r = codec::OpenReplacement(s->file, target); r) return r;
    // The writer works on the temporary file's descriptor, so the file has to be open first.
    s->writer = NewWriter(s->format, s->file.Descriptor());
    out = std::move(s);
    return PI_OK;
}

// Shared by single images and sessions, for both character widths. It turns the host's page into
// an EncodePage, whose pixels still belong to the host and must stay valid until the writer
// returns.
template <class Page>
int32_t AddPage(Session& s, const void* block, const Page* page, const IEP_Progress* progress) {
    if (!page) return PI_E_BAD_ARGUMENT;
    // The block's size is checked first because ValidPixelFormats and the writer both read the
    // block as the format's own structure.
    if (int32_t r = CheckParams(s.format, block); r) return r;
    EncodePage p;
    if (int32_t r = ViewDib(page->header, page->bits, p.dib); r) return r;
    p.pixelFormat = PixelFormatOf(p.dib);
    const std::vector<int32_t> valid = ValidPixelFormats(s.format, block);
    // The list can depend on the options: an 8-bit colour palette, code 136, passes for TIFF with
    // LZW but not for TIFF with JPEG compression.
    if (std::find(valid.begin(), valid.end(), p.pixelFormat) == valid.end()) return PI_E_NOT_SUPPORTED;
    // The metadata pointer counts only when the page's flag says so; without the flag it is not
    // looked at.
    p.metadata = (page->flags & IEP_PAGE_METADATA) ? page->metadata : nullptr;
    p.progress = progress;
    return s.writer->AddPage(p, block);
}

// A single image is a session of one page. Any error return destroys the session without a commit,
// so an existing target keeps its old content.
template <class Target, class Page>
int32_t Encode(const Target* target, const void* block, const Page* page, const IEP_Progress* progress,
               const std::string& path) {
    if (!target) return PI_E_BAD_ARGUMENT;
    std::unique_ptr<Session> s;
    if (int32_t r = StartSession(target->formatId, path, s); r) return r;
    if (int32_t r = AddPage(*s, block, page, progress); r) return r;
    return s->Finish();
}

// The old file is read whole, its metadata is rewritten in memory, and the file is replaced only
// when everything before has succeeded.
int32_t SetMetadata(const std::string& path, PI_MetadataList* list) {
    if (!Initialised()) return PI_E_NOT_INITIALISED;
    if (path.empty()) return PI_E_BAD_ARGUMENT;
    std::vector<uint8_t> bytes, rewritten;
    if (int32_t r = ReadWholeFile(path, bytes); r) return r;
    // The blocks hold just what the list holds. What happens to kinds the list lacks is up to each
    // format's rewrite function.
    const MetaBlocks blocks = BlocksOfList(list);
    if (blocks.xmpMerge) return blocks.xmpMerge;  // the packet could not take the own fields
    int32_t r = PI_E_NOT_SUPPORTED;
    // By default the rest is empty, and only the JPEG rewrite receives tail. For a JPEG of
    // 1,000,000 bytes with tail at 20,000, the new file is rewritten followed by the last 980,000
    // old bytes.
    size_t tail = bytes.size();  // where the unchanged rest of the old file starts
    // The content decides the format, not the file name. GIF and BMP reach the default case and
    // keep PI_E_NOT_SUPPORTED.
    switch (SniffFormat(bytes.data(), bytes.size())) {
        case kJpeg: r = RewriteJpegMetadata(bytes, blocks, rewritten, tail); break;
        case kPng: r = RewritePngMetadata(bytes, blocks, rewritten); break;
        case kTiff: r = RewriteTiffMetadata(bytes, blocks, rewritten); break;
        case kWebp: r = RewriteWebpMetadata(bytes, blocks, rewritten); break;
        case -1: r = PI_E_NOT_THIS_FORMAT; break;
        default: break;
    }
    if (r) return r;
    // The span is a view into bytes, which therefore has to stay alive and unchanged until the
    // file is written.
    return ReplaceFile(path, rewritten, std::span<const uint8_t>(bytes).subspan(tail));
}

}  // namespace
}  // namespace vyk

using namespace vyk;

PI_EXPORT int32_t IEP_Init(const PI_InitInfo*) {
    static const bool built = (Build(), true);
    (void)built;
    MarkInitialised();
    return PI_OK;
}

// As on the decoder side, nothing is released, so sessions still open stay usable.
PI_EXPORT int32_t IEP_Free(void) { return PI_OK; }

PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    // This guard is separate from the one in IEP_Init, so Build can run once for each and has to
    // stay repeatable.
    static const bool built = (Build(), true);
    (void)built;
    *out = &info;
    return PI_OK;
}

PI_EXPORT int32_t IEP_ShowPlugInDialog(PI_HWND) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IEP_Help(PI_HWND, int32_t, int32_t) { return PI_E_NOT_SUPPORTED; }

// Hosts call this twice. A null block only asks for the size; then a block of exactly that size is
// filled. Any other size reports the needed one and leaves the block alone.
PI_EXPORT int32_t IEP_GetDefaultEncodeParams(uint32_t formatId, uint32_t* size, void* block) {
    const int format = FormatOfId(formatId);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    if (!size) return PI_E_BAD_ARGUMENT;
    const uint32_t needed = ParamsSize(Format(format));
    if (!block) {
        *size = needed;
        return PI_OK;
    }
    if (*size != needed) {
        *size = needed;
        return PI_E_WRONG_SIZE;
    }
    DefaultParams(Format(format), block);
    return PI_OK;
}

PI_EXPORT int32_t IEP_ShowEncodeParamsDialog(uint32_t formatId, PI_HWND parent, void* block) {
    const int format = FormatOfId(formatId);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    if (!block) return PI_E_BAD_ARGUMENT;
    // The size must be right before the flags are changed below, since that already writes into
    // the block.
    if (int32_t r = CheckParams(Format(format), block); r) return r;
    if (format == kBmp) return PI_E_NOT_SUPPORTED;
    // A store request left from an earlier use of the block is cleared, so the bit is set
    // afterwards only if this dialog sets it.
    static_cast<IEP_ParamsHeader*>(block)->flags &= ~uint32_t(IEP_PARAMS_STORE_DEFAULT);
    const ShowDialogFn show = DialogEntry();
    // Covers a library that is missing, fails to load or lacks the entry point.
    if (!show) return PI_E_NOT_SUPPORTED;
    return Guard([&] { return show(formatId, parent, block); });
}

// A null formats pointer asks for the number of codes. Otherwise count gives the room on entry and
// the number copied on return.
PI_EXPORT int32_t IEP_GetValidPixelFormats(uint32_t formatId, const void* block, int32_t* count, int32_t* formats) {
    const int format = FormatOfId(formatId);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    if (!count) return PI_E_BAD_ARGUMENT;
    if (int32_t r = CheckParams(Format(format), block); r) return r;
    const std::vector<int32_t> valid = ValidPixelFormats(Format(format), block);
    if (!formats) {
        *count = int32_t(valid.size());
        return PI_OK;
    }
    // A negative room counts as none. With room for 4, JPEG's two codes are both copied and count
    // becomes 2; with room for 1, only the first is copied and the call still succeeds.
    const int32_t n = std::min<int32_t>(std::max(*count, 0), int32_t(valid.size()));
    std::copy(valid.begin(), valid.begin() + n, formats);
    *count = n;
    return PI_OK;
}

PI_EXPORT int32_t IEP_ImageEncodeW(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo*,
                                   const IEP_PageW* page, const IEP_Progress* progress) {
    // The path is worked out before Encode can test the target, so a null target must be caught
    // here too; Encode then reports it.
    return Guard([&] { return Encode(target, block, page, progress, target ? WideToUtf8(target->path) : ""); });
}

PI_EXPORT int32_t IEP_ImageEncode(const IEP_TargetA* target, const void* block, const IEP_EncodeInfo*,
                                  const IEP_PageA* page, const IEP_Progress* progress) {
    // The narrow path is passed on byte for byte, without conversion.
    return Guard([&] { return Encode(target, block, page, progress, target && target->path ? target->path : ""); });
}

// Opens a session for a file of several pages. The session pointer is cleared first, so a failed
// start leaves null there.
template <class Target>
static int32_t Start(const Target* target, IEP_Session* session, const std::string& path) {
    if (!target || !session) return PI_E_BAD_ARGUMENT;
    *session = nullptr;
    const int format = FormatOfId(target->formatId);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    // Only formats flagged for pages may be stepped, which the table grants to TIFF and GIF.
    // Others must use the single-image calls.
    if (!(kFormats[format].encoderFlags & IEP_FORMAT_PAGES)) return PI_E_NOT_SUPPORTED;
    std::unique_ptr<Session> s;
    if (int32_t r = StartSession(target->formatId, path, s); r) return r;
    *session = s.release();
    return PI_OK;
}

PI_EXPORT int32_t IEP_ImageEncodeStartW(int32_t, const IEP_TargetW* target, const IEP_EncodeInfo*, IEP_Session* session) {
    return Guard([&] { return Start(target, session, target ? WideToUtf8(target->path) : ""); });
}

PI_EXPORT int32_t IEP_ImageEncodeStart(int32_t, const IEP_TargetA* target, const IEP_EncodeInfo*, IEP_Session* session) {
    return Guard([&] { return Start(target, session, target && target->path ? target->path : ""); });
}

PI_EXPORT int32_t IEP_ImageEncodePageW(IEP_Session session, int32_t, const void* block, const IEP_PageW* page,
                                       const IEP_Progress* progress) {
    if (!session) return PI_E_BAD_ARGUMENT;
    // The page number is ignored, so pages go to the writer in the order of the calls. Each page
    // brings its own option block, and a refused page leaves the session open.
    return Guard([&] { return AddPage(*static_cast<Session*>(session), block, page, progress); });
}

PI_EXPORT int32_t IEP_ImageEncodePage(IEP_Session session, int32_t, const void* block, const IEP_PageA* page,
                                      const IEP_Progress* progress) {
    if (!session) return PI_E_BAD_ARGUMENT;
    return Guard([&] { return AddPage(*static_cast<Session*>(session), block, page, progress); });
}

PI_EXPORT int32_t IEP_ImageEncodeFinish(IEP_Session session, const IEP_Progress*) {
    if (!session) return PI_E_BAD_ARGUMENT;
    // The session is taken back before finishing, so it is deleted whether that succeeds or fails.
    // The host must not use the handle again after this call.
    std::unique_ptr<Session> s(static_cast<Session*>(session));
    return Guard([&] { return s->Finish(); });
}

PI_EXPORT int32_t IEP_SetMetadataListW(const wchar_t* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    if (!path) return PI_E_BAD_ARGUMENT;
    return Guard([&] { return SetMetadata(WideToUtf8(path), list); });
}

PI_EXPORT int32_t IEP_SetMetadataList(const char* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    if (!path) return PI_E_BAD_ARGUMENT;
    return Guard([&] { return SetMetadata(path, list); });
}

PI_EXPORT int32_t IEP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    // Passing true asks for the writable kinds, so GIF and BMP report none.
    return SupportedKinds(formatId, count, kinds, true);
}

// The call is accepted and its argument ignored.
PI_EXPORT int32_t IEP_SetEncodingInfo(void*) { return PI_OK; }

PI_EXPORT int32_t IEP_GetError(int32_t code, char* buffer, int32_t size) {
    return codec::CopyErrorText(code, buffer, size);
}
