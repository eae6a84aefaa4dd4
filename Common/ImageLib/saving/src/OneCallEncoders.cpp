// The one-call encoders: one picture, one file (or one block of memory). The encoder writes the atomic writer's temporary
// file beside the target, which replaces the target only when it is complete.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/DibSection.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "PixelChoice.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "PlugIns/WorkerProtocol.h"
#include "ImageSaving/TargetWriter.h"
#include "Win/GlobalMemory.h"

namespace {

// Colour-table entries that follow a header: biClrUsed, or all of them up to 8 bits; at most 256.
uint32_t ColorEntries(const BITMAPINFOHEADER& h) {
    // A header with 8 bits and biClrUsed 0 gives 1 << 8 = 256 entries, one with 4 bits 16, one
    // with 24 bits none. Both callers turn the result into a byte count, so the cap bounds the
    // table at 1024 bytes whatever the header says.
    uint32_t n = h.biClrUsed;
    if (n == 0 && h.biBitCount <= 8) n = 1u << h.biBitCount;
    return n > 256 ? 256 : n;
}

// The encoder of `formatId` that one-call encodes serve; null for none (and the DNG encoder and
// the RAW plug-in, which take no plain picture).
IE_PlugIn* OneCallEncoder(uint32_t formatId) {
    CPlugInManager* manager = GetImagePlugInManager();
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId) : nullptr;
    return !encoder || IsDngEncoderPlugIn(encoder) || IsRawDecoderPlugIn(encoder) ? nullptr : encoder;
}

// Encodes the picture into the file the encoder reaches as `open` makes it: the name it gets.
template <class OpenTarget>
int EncodeInto(IE_PlugIn* encoder, const BITMAPINFO* header, const uint8_t* bits, uint32_t formatId, const void* block,
               PI_ProgressCallback progress, void* context, OpenTarget&& open) {
    // Conversion is stage 0 and encoding stage 1, so the caller sees one progress run across both.
    SaveProgressStage stage{progress, context, 0, 2};
    saving::ConvertedPixels pixels;
    int32_t plugIn = 0;
    // A -5 means the plug-in itself refused; its own non-zero code is then in `plugIn` and is
    // passed on in place of -5.
    if (int r = saving::ConvertForEncoder(encoder, formatId, block, header, bits, stage, pixels, plugIn); r)
        return r == -5 ? plugIn : r;
    // `open` runs only after the conversion succeeded, so a picture that cannot be converted
    // creates no target. The name stays in a local because `targetRecord` holds just its pointer.
    const std::wstring encoderPath = open();
    if (encoderPath.empty()) return -8;
    const IEP_TargetW targetRecord{0, formatId, encoderPath.c_str()};
    const IEP_EncodeInfo info{0, 1};
    IEP_PageW page{};
    page.header = pixels.header;
    page.bits = pixels.bits;
    page.pixelFormat = pixels.pixelFormat;
    page.reserved28 = -1;
    stage.stage = 1;
    // The record points at `stage`, so both must stay in this frame until ImageEncodeW returns.
    const IEP_Progress record = saving::ProgressRecord(stage);
    return encoder->ImageEncodeW(&targetRecord, block, &info, &page, saving::Listened(stage, record));
}

}  // namespace

int EncodeDIBBits(const BITMAPINFO* header, const uint8_t* bits, uint32_t formatId, const void* block,
                  const wchar_t* path, PI_ProgressCallback progress, void* context) {
    IE_PlugIn* encoder = OneCallEncoder(formatId);
    if (!encoder) return -1;
    if (!path || !*path) return -7;
    saving::TargetWriter output;
    // A failed Open yields an empty name, which EncodeInto turns into -8.
    int r = EncodeInto(encoder, header, bits, formatId, block, progress, context,
                       [&] { return output.Open(path) ? output.EncoderPath() : std::wstring(); });
    // Commit is reached only after the encoder returned 0, so a failed encode never replaces the
    // target.
    if (r == 0 && !output.Commit(true)) r = -8;
    return r;
}

namespace {

// Encodes into an anonymous file that `file` then holds; 0 or the encoder's code.
int EncodeIntoAnonymousFile(const CDIBPtr& image, uint32_t formatId, const void* block, PI_ProgressCallback progress,
                            void* context, plugin_worker::UniqueFd& file) {
    if (image.IsNull()) return -8;
    IE_PlugIn* encoder = OneCallEncoder(formatId);
    if (!encoder) return -1;
    return EncodeInto(encoder, image->GetBitmapInfo(), image->GetBits(), formatId, block, progress, context, [&] {
        // An anonymous file has no directory entry, so the encoder gets it by descriptor:
        // descriptor 7 becomes /proc/self/fd/7. That name works only while `file` keeps the
        // descriptor open.
        file.reset(::memfd_create("lumvue-encode", MFD_CLOEXEC));
        return file ? L"/proc/self/fd/" + std::to_wstring(file.get()) : std::wstring();
    });
}

}  // namespace

// The encoded size is unknown until the encoder is done, hence the detour through an anonymous
// file. On return `bytes` holds the whole encoded picture or, after any failure, nothing.
int EncodeDIBToMemory(CDIBPtr image, uint32_t formatId, const void* block, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    plugin_worker::UniqueFd file;
    if (int r = EncodeIntoAnonymousFile(image, formatId, block, nullptr, nullptr, file); r != 0) return r;
    struct stat info {};
    // An empty file counts as a failure even when the encoder returned 0. A file of exactly
    // `limit` bytes still passes, and the test comes before the resize so that nothing larger is
    // allocated.
    if (::fstat(file.get(), &info) != 0 || info.st_size <= 0 || uint64_t(info.st_size) > limit) return -8;
    bytes.resize(size_t(info.st_size));
    // Reading from offset 0 ignores where the encoder left the file position; a short read fails
    // the call.
    if (::pread(file.get(), bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
        bytes.clear();
        return -8;
    }
    return 0;
}

// The size comes from a complete encode, so asking for it costs about as much as saving. It stays
// 0 on every failure.
int EncodedSizeOfDIB(CDIBPtr image, uint32_t formatId, const void* block, PI_ProgressCallback progress, void* context,
                     uint64_t& size) {
    size = 0;
    plugin_worker::UniqueFd file;
    if (int r = EncodeIntoAnonymousFile(image, formatId, block, progress, context, file); r != 0) return r;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || info.st_size <= 0) return -8;
    size = uint64_t(info.st_size);
    return 0;
}

int EncodeDIB(CDIBPtr image, uint32_t formatId, const void* block, const wchar_t* path,
              PI_ProgressCallback progress, void* context) {
    if (image.IsNull()) return -8;
    return EncodeDIBBits(image->GetBitmapInfo(), image->GetBits(), formatId, block, path, progress, context);
}

int EncodeBitmapHandle(HBITMAP section, uint32_t formatId, const void* block, const wchar_t* path,
                       PI_ProgressCallback progress, void* context) {
    DIBSECTION ds{};
    // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap returns
    // a smaller size and is refused with -1.
    if (!section || GetObject(section, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits) return -1;
    const uint32_t entries = ColorEntries(ds.dsBmih);
    // Header and colour table share one buffer because BITMAPINFO expects the table straight after
    // the header: 40 + 256 * 4 = 1064 bytes for a full 8-bit table.
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + size_t(entries) * 4);
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader = ds.dsBmih;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biCompression = BI_RGB;
    // Sections without a table skip the call, so its 0 means failure only where entries are
    // expected. Entries it leaves unfilled stay zero from the vector.
    if (entries && GetDIBColorTable(section, 0, entries, info->bmiColors) == 0) return -1;
    return EncodeDIBBits(info, static_cast<const uint8_t*>(ds.dsBm.bmBits), formatId, block, path, progress, context);
}

int EncodePackedDIB(HGLOBAL packed, uint32_t formatId, const void* block, const wchar_t* path,
                    PI_ProgressCallback progress, void* context) {
    // The block may come from the clipboard: its sizes are checked against the block.
    const uint64_t size = packed ? GlobalSize(packed) : 0;
    // A null handle has size 0 and fails here too, before anything is locked.
    if (size < sizeof(BITMAPINFOHEADER)) return -8;
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(packed));
    if (!info) return -8;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const uint64_t offset = uint64_t(h.biSize) + uint64_t(ColorEntries(h)) * 4;
    // A negative height marks a top-down picture. It is widened before the sign changes because
    // the lowest 32-bit value has no positive counterpart.
    const uint64_t rows = h.biHeight < 0 ? uint64_t(-int64_t(h.biHeight)) : uint64_t(h.biHeight);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes. A zero or negative width gives stride 0, which the test below refuses.
    const uint64_t stride = h.biWidth > 0 ? ((uint64_t(h.biWidth) * h.biBitCount + 31) / 32) * 4 : 0;
    int r = -8;
    // `offset <= size` must stand before the subtraction, which would wrap around otherwise.
    if (h.biSize == sizeof(BITMAPINFOHEADER) && stride && offset <= size && stride * rows <= size - offset)
        r = EncodeDIBBits(info, reinterpret_cast<const uint8_t*>(info) + offset, formatId, block, path, progress, context);
    // The encoder reads straight from the locked block, so the unlock waits for its return.
    GlobalUnlock(packed);
    return r;
}
