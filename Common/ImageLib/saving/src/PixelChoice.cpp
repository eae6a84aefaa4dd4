/*
 * Brings a page's pixels into a format the encoder accepts. ConvertForEncoder asks the encoder for
 * its formats, picks one, then sends 48-bit RGB and 16-bit grey through an image object and
 * everything else through ConvertBitmapBits. The ConvertedPixels it fills owns what was allocated
 * on the way, so header and bits must not be used after it is gone. When nothing had to be
 * converted they still point at the caller's memory, which must then live as long.
 */
#include "PixelChoice.h"

#include <cstdlib>
#include <cstring>

#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "PlugIns/PlugInKinds.h"

int32_t StagedProgressCallback(void* stage, int32_t position, int32_t range) {
    const auto* s = static_cast<const SaveProgressStage*>(stage);
    if (!s || !s->callback) return 1;
    // Half of stage 1 of 2, position 50 of 100, is reported as 50 + 100 = 150 of 200.
    const int64_t at = int64_t(position) + int64_t(s->stage) * range;
    const int64_t all = int64_t(range) * s->stageCount;
    // Ranges of huge pictures would pass 32 bits: scale both down together.
    const int shift = all > INT32_MAX ? 8 : 0;
    return s->callback(s->context, int32_t(at >> shift), int32_t(all >> shift));
}

namespace saving {
namespace {

constexpr int kMaxFormats = 30;

int PixelStage(void* stage, int done, int total) { return StagedProgressCallback(stage, done, total); }

// A copy of a 16-bit-per-channel or 16-bit grey page as an image object, for ConvertDIBFormat.
CDIBPtr WrapHighDepth(const BITMAPINFO* header, const uint8_t* bits) {
    const BITMAPINFOHEADER& h = header->bmiHeader;
    const uint64_t stride = ((uint64_t(h.biWidth) * uint64_t(h.biBitCount) + 31) / 32) * 4;
    const uint64_t size = stride * uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight));
    auto* copyHeader = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + 4));
    // malloc(0) may return null, which would look like a failed allocation.
    auto* copyBits = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!copyHeader || !copyBits) {
        std::free(copyHeader);
        std::free(copyBits);
        return {};
    }
    copyHeader->bmiHeader = h;
    copyHeader->bmiHeader.biClrUsed = copyHeader->bmiHeader.biClrImportant = 0;
    std::memcpy(copyBits, bits, size);
    CDIBPtr wrapped = GetDIBManager()->CreateDIBFromBitmapInfo(copyHeader, copyBits);
    // The image object takes over both buffers once it exists; they are freed here only when it
    // could not be made.
    if (wrapped.IsNull()) {
        std::free(copyHeader);
        std::free(copyBits);
    }
    return wrapped;
}

}  // namespace

ConvertedPixels::~ConvertedPixels() {
    std::free(ownHeader_);
    std::free(ownBits_);
}

int ConvertForEncoder(IE_PlugIn* encoder, uint32_t formatId, const void* block, const BITMAPINFO* header,
                      const uint8_t* bits, SaveProgressStage& stage, ConvertedPixels& out, int32_t& plugInResult) {
    plugInResult = 0;
    if (!header || !bits) return -8;
    const int source = GetPixelFormatOfHeader(&header->bmiHeader);
    int32_t formats[kMaxFormats] = {};
    // `count` goes in as the room in the array and comes back as the number of formats; the clamp
    // further down keeps a wrong answer within the array.
    int32_t count = kMaxFormats;
    if (int32_t r = encoder->GetValidPixelFormats(formatId, block, &count, formats); r) {
        plugInResult = r;
        return -5;
    }
    if (count < 0 || count > kMaxFormats) count = count < 0 ? 0 : kMaxFormats;
    const int target = ChooseBestPixelFormat(source, formats, count);
    if (target <= 0) return -8;
    out.pixelFormat = target;
    stage.stage = 0;
    if (source == PF_RGB48 || source == PF_GRAY16) {
        const CDIBPtr wrapped = WrapHighDepth(header, bits);
        if (wrapped.IsNull()) return -8;
        out.holder_ = ConvertDIBFormat(wrapped, target);
        if (out.holder_.IsNull()) return -8;
        // Both pointers lead into the image that `holder_` keeps alive.
        out.header = out.holder_->GetBitmapInfo();
        out.bits = out.holder_->GetBits();
        return 0;
    }
    BITMAPINFOHEADER* h = nullptr;
    uint8_t* b = nullptr;
    if (!ConvertBitmapBits(source, &header->bmiHeader, bits, target, &h, &b, &PixelStage, &stage)) return -8;
    // The conversion may hand back its input pointers. Only a different pointer is recorded as
    // owned, or the destructor would free the caller's memory.
    if (h != &header->bmiHeader) out.ownHeader_ = h;
    if (b != bits) out.ownBits_ = b;
    out.header = reinterpret_cast<const BITMAPINFO*>(h);
    out.bits = b;
    return 0;
}

}  // namespace saving
