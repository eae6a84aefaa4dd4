// One decoder over any bytes: open, every page's information and metadata, and the first eight
// pages (enough for the disposals of several GIF frames) decoded in order at full and reduced
// size, and in the fast mode (a JPEG's EXIF thumbnail). Pages above 4 megapixels are not
// decoded, so that runs stay fast.
#include "Plugin.h"

namespace {

std::unique_ptr<vyk::Decoder> New() {
#if defined(FUZZ_JPEG)
    return vyk::NewJpegDecoder();
#elif defined(FUZZ_PNG)
    return vyk::NewPngDecoder();
#elif defined(FUZZ_TIFF)
    return vyk::NewTiffDecoder();
#elif defined(FUZZ_GIF)
    return vyk::NewGifDecoder();
#elif defined(FUZZ_BMP)
    return vyk::NewBmpDecoder();
#else
    return vyk::NewWebpDecoder();
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<vyk::Decoder> d = New();
    d->data = data;
    d->size = size;
    if (d->Open() != PI_OK) return 0;
    const int32_t pages = std::min<int32_t>(d->PageCount(), 8);
    for (int32_t page = 0; page < pages; ++page) {
        vyk::PageInfo info;
        if (d->Page(page, info) != PI_OK) continue;
        if (uint64_t(info.width) * uint64_t(info.height) > (1u << 22)) continue;
        vyk::MetaBlocks blocks;
        d->Metadata(page, blocks);
        auto* list = new CMetadataList;
        vyk::AddMetadataItems(blocks, list);
        list->Release();
        vyk::DecodeParams params;
        vyk::Picture picture;
        d->Decode(page, params, picture);
        params.targetWidth = 8;
        params.targetHeight = 8;
        params.highBitDepth = true;
        vyk::Picture small;
        d->Decode(page, params, small);
        params.highBitDepth = false;
        params.embeddedAllowed = true;
        vyk::Picture fast;
        d->Decode(page, params, fast);
    }
    return 0;
}
