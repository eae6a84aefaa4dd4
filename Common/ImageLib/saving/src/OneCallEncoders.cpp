// The one-call encoders: one picture, one file. The encoder writes the atomic writer's temporary
// file beside the target, which replaces the target only when it is complete.
#include "Foundation/DibSection.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "PixelChoice.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "ImageSaving/TargetWriter.h"
#include "Win/GlobalMemory.h"

namespace {

// Colour-table entries that follow a header: biClrUsed, or all of them up to 8 bits; at most 256.
uint32_t ColorEntries(const BITMAPINFOHEADER& h) {
    uint32_t n = h.biClrUsed;
    if (n == 0 && h.biBitCount <= 8) n = 1u << h.biBitCount;
    return n > 256 ? 256 : n;
}

}  // namespace

int EncodeDIBBits(const BITMAPINFO* header, const uint8_t* bits, uint32_t formatId, const void* block,
                  const wchar_t* path, PI_ProgressCallback progress, void* context) {
    CPlugInManager* manager = GetImagePlugInManager();
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId) : nullptr;
    if (!encoder || IsDngEncoderPlugIn(encoder) || IsRawDecoderPlugIn(encoder)) return -1;
    if (!path || !*path) return -7;
    SaveProgressStage stage{progress, context, 0, 2};
    saving::ConvertedPixels pixels;
    int32_t plugIn = 0;
    if (int r = saving::ConvertForEncoder(encoder, formatId, block, header, bits, stage, pixels, plugIn); r)
        return r == -5 ? plugIn : r;
    saving::TargetWriter output;
    if (!output.Open(path)) return -8;
    const std::wstring encoderPath = output.EncoderPath();
    const IEP_TargetW targetRecord{0, formatId, encoderPath.c_str()};
    const IEP_EncodeInfo info{0, 1};
    IEP_PageW page{};
    page.header = pixels.header;
    page.bits = pixels.bits;
    page.pixelFormat = pixels.pixelFormat;
    page.reserved28 = -1;
    stage.stage = 1;
    const IEP_Progress record = saving::ProgressRecord(stage);
    int r = encoder->ImageEncodeW(&targetRecord, block, &info, &page, &record);
    if (r == 0 && !output.Commit(true)) r = -8;
    return r;
}

int EncodeDIB(CDIBPtr image, uint32_t formatId, const void* block, const wchar_t* path,
              PI_ProgressCallback progress, void* context) {
    if (image.IsNull()) return -8;
    return EncodeDIBBits(image->GetBitmapInfo(), image->GetBits(), formatId, block, path, progress, context);
}

int EncodeBitmapHandle(HBITMAP section, uint32_t formatId, const void* block, const wchar_t* path,
                       PI_ProgressCallback progress, void* context) {
    DIBSECTION ds{};
    if (!section || GetObject(section, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits) return -1;
    const uint32_t entries = ColorEntries(ds.dsBmih);
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + size_t(entries) * 4);
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader = ds.dsBmih;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biCompression = BI_RGB;
    if (entries && GetDIBColorTable(section, 0, entries, info->bmiColors) == 0) return -1;
    return EncodeDIBBits(info, static_cast<const uint8_t*>(ds.dsBm.bmBits), formatId, block, path, progress, context);
}

int EncodePackedDIB(HGLOBAL packed, uint32_t formatId, const void* block, const wchar_t* path,
                    PI_ProgressCallback progress, void* context) {
    // The block may come from the clipboard: its sizes are checked against the block.
    const uint64_t size = packed ? GlobalSize(packed) : 0;
    if (size < sizeof(BITMAPINFOHEADER)) return -8;
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(packed));
    if (!info) return -8;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const uint64_t offset = uint64_t(h.biSize) + uint64_t(ColorEntries(h)) * 4;
    const uint64_t rows = h.biHeight < 0 ? uint64_t(-int64_t(h.biHeight)) : uint64_t(h.biHeight);
    const uint64_t stride = h.biWidth > 0 ? ((uint64_t(h.biWidth) * h.biBitCount + 31) / 32) * 4 : 0;
    int r = -8;
    if (h.biSize == sizeof(BITMAPINFOHEADER) && stride && offset <= size && stride * rows <= size - offset)
        r = EncodeDIBBits(info, reinterpret_cast<const uint8_t*>(info) + offset, formatId, block, path, progress, context);
    GlobalUnlock(packed);
    return r;
}
