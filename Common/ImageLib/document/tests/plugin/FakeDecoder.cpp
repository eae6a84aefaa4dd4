// A scriptable decoder for the document tests: it reads a FakeScript at the start of the source
// and answers every entry by it, including the faults no real codec shows on purpose.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "FakeScript.h"
#include "Foundation/BitmapTypes.h"
#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInABI.h"

namespace {

// A picture format only: its flags claim no view of the plug-in's own.
const IDP_FormatInfo kFormats[] = {
    {0, PI_FORMAT_ID('F', 'A', 'K', 0), "Fake document image", "FAK", "fak\0", -1, 0},
};
// The 1 before kFormats is that table's entry count, so a format added to the table needs this
// number raised with it.
const IDP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Fake decoder", IDP_CAP_FORMATS | IDP_CAP_PROGRESSIVE, 1,
                              kFormats};

// State behind one IDP_Handle: allocated in IDP_OpenImageW and deleted in IDP_CloseImage. The
// script is a private copy; stepPage, strip and row belong to the progressive decode and are reset
// by IDP_PageDecodeStart.
struct Fake {
    FakeScript script;
    int stepPage = 0;
    int strip = 0;
    std::vector<uint8_t> row;
};

// Turns the script's bit mask into a list, lowest bit first, so kinds = 9 gives EXIF and then the
// colour profile. Bits above 128 are ignored.
std::vector<PI_GUID> KindsOf(const FakeScript& s) {
    std::vector<PI_GUID> kinds;
    if (s.kinds & 1) kinds.push_back(md::kExif);
    if (s.kinds & 2) kinds.push_back(md::kIptc);
    if (s.kinds & 4) kinds.push_back(md::kXmp);
    if (s.kinds & 8) kinds.push_back(md::kColorProfile);
    if (s.kinds & 16) kinds.push_back(md::kText);
    if (s.kinds & 32) kinds.push_back(md::kAudio);
    if (s.kinds & 64) kinds.push_back(md::kResolution);
    if (s.kinds & 128) kinds.push_back(md::kMedia);
    return kinds;
}

PI_GUID* CopyKinds(const std::vector<PI_GUID>& kinds) {
    // The extra byte keeps the request above zero, so an empty list still asks malloc for real
    // storage instead of a size whose result may be null. The array leaves through the info
    // structure and is not freed here.
    auto* out = static_cast<PI_GUID*>(std::malloc(kinds.size() * sizeof(PI_GUID) + 1));
    if (!kinds.empty()) std::memcpy(out, kinds.data(), kinds.size() * sizeof(PI_GUID));
    return out;
}

int Bpp(const FakeScript& s) { return s.bits; }
// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes.
int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Writes the pixels only and leaves the row's padding as it was. At 8 bits the blue value serves
// as the palette index; at 32 bits the fourth byte is set to 0xFF.
void FillRow(const FakeScript& s, int y, int page, uint8_t* out) {
    for (int x = 0; x < s.width; ++x) {
        uint8_t bgr[3];
        FakePixel(x, y, page, bgr);
        if (s.bits == 8) {
            out[x] = bgr[0];
        } else {
            const int n = s.bits / 8;
            std::memcpy(out + x * n, bgr, 3);
            if (n == 4) out[x * n + 3] = 0xFF;
        }
    }
}

// Until the script's latch file exists (the decoder may run in a worker process of its own, so
// the latch is one the test can open from outside).
void WaitForLatch(const FakeScript& s) {
    if (!s.latch[0]) return;
    // strnlen bounds the path to the array, since a script that fills all of latch has no
    // terminating zero.
    const std::string path(s.latch, strnlen(s.latch, sizeof s.latch));
    while (::access(path.c_str(), F_OK) != 0) ::usleep(1000);
}

}  // namespace

PI_EXPORT int32_t IDP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t IDP_Free(void) { return 0; }
PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
    // A streaming source is asked for the script's bytes first.
    if (source && source->read && !source->read(source->source, sizeof(FakeScript), nullptr))
        return PI_E_NOT_THIS_FORMAT;
    // Reached for a null source as well, because the streaming check above is skipped for it. The
    // size test must come before memcmp, which would otherwise read past a short source.
    if (!source || !source->data || source->totalSize < sizeof(FakeScript) ||
        std::memcmp(source->data, "FAKEDOC1", 8) != 0)
        return PI_E_NOT_THIS_FORMAT;
    auto fake = std::make_unique<Fake>();
    // The whole script is copied, so later calls on the handle no longer depend on the source's
    // memory.
    std::memcpy(&fake->script, source->data, sizeof(FakeScript));
    *handle = fake.release();
    return 0;
}
PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) {
    // The handle's type has to be restored here, so that the row vector's destructor runs.
    delete static_cast<Fake*>(handle);
    return 0;
}
PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* info) {
    const FakeScript& s = static_cast<Fake*>(handle)->script;
    // info->flags carries the caller's request in and the answer out, so it must be read before
    // the memset clears it.
    const bool wantKinds = info->flags & IDP_IMAGE_KINDS;
    std::memset(info, 0, sizeof *info);
    info->flags = s.imageFlags;
    info->formatId = kFormats[0].formatId;
    info->width = s.width;
    info->height = s.height;
    info->bitsPerSample = 8;
    info->samplesPerPixel = s.bits == 8 ? 1 : 3;
    info->pageCount = s.pages;
    if (wantKinds) {
        const auto kinds = KindsOf(s);
        info->flags |= IDP_IMAGE_KINDS;
        info->kinds = CopyKinds(kinds);
        // A script's kindCount of 0 or more replaces the true count but not the array: kinds = 5
        // with kindCount = 100 hands out two entries and claims a hundred.
        info->kindCount = s.kindCount >= 0 ? s.kindCount : int32_t(kinds.size());
    }
    return 0;
}
PI_EXPORT int32_t IDP_GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* info) {
    const FakeScript& s = static_cast<Fake*>(handle)->script;
    if (page < 0 || page >= s.pages) return PI_E_NO_PAGE;
    const bool wantKinds = info->flags & IDP_PAGE_KINDS;
    std::memset(info, 0, sizeof *info);
    info->width = s.width;
    info->height = s.height;
    info->bitsPerSample = 8;
    info->samplesPerPixel = s.bits == 8 ? 1 : 3;
    // Adding the page number makes the delays differ, so a mixed-up page shows: with frameDelay
    // 100, page 2 reports 102.
    info->frameDelay = s.frameDelay + page;
    if (s.grey) info->flags |= IDP_PAGE_GREY;
    if (wantKinds) {
        const auto kinds = KindsOf(s);
        info->flags |= IDP_PAGE_KINDS;
        info->kinds = CopyKinds(kinds);
        // The true count is reported here; the script's kindCount override applies to the image
        // information alone.
        info->kindCount = int32_t(kinds.size());
    }
    return 0;
}
PI_EXPORT int32_t IDP_IsAutoRotated(IDP_Handle) { return 1; }

PI_EXPORT int32_t IDP_PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result) {
    const FakeScript& s = static_cast<Fake*>(handle)->script;
    // Thrown before the page check and the latch wait, so fault 1 strikes whatever page is
    // requested.
    if (s.fault == 1) throw std::runtime_error("decoder fault");
    if (request->page < 0 || request->page >= s.pages) return PI_E_NO_PAGE;
    WaitForLatch(s);
    const int colours = s.bits == 8 ? 256 : 0;
    const int stride = Stride(s.width, Bpp(s));
    // With fault 2 the header claims four times the rows the block holds.
    const int rows = s.fault == 2 ? s.height * 4 : s.height;
    // Sized by the script's height and not by rows. A 16 x 12 image at 24 bits has a stride of 48
    // and a block of 40 + 576 = 616 bytes, while with fault 2 its header claims 48 rows, or 2304
    // bytes of pixels.
    const size_t bytes = 40 + size_t(colours) * 4 + size_t(stride) * size_t(s.height);
    // Zeroed memory gives the row padding a fixed value and leaves the picture all zero under
    // fault 2, where no row is filled.
    auto* block = static_cast<uint8_t*>(std::calloc(1, bytes));
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = s.width;
    // A negative height marks the rows as top-down, which matches the loop below writing row 0
    // first.
    h.biHeight = -rows;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(Bpp(s));
    h.biClrUsed = uint32_t(colours);
    std::memcpy(block, &h, 40);
    for (int i = 0; i < colours; ++i) {
        const uint8_t q[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        std::memcpy(block + 40 + i * 4, q, 4);
    }
    // Pixels follow the header and colour table: offset 40 for 24 and 32 bits, 40 + 256 * 4 = 1064
    // for 8 bits.
    uint8_t* bits = block + 40 + colours * 4;
    for (int y = 0; y < s.height && s.fault != 2; ++y) FillRow(s, y, request->page, bits + size_t(y) * stride);
    std::memset(result, 0, sizeof *result);
    // The block goes to the caller with the result; nothing here keeps or frees it.
    result->dib = block;
    return 0;
}

// Prepares a progressive decode and delivers no pixels. It has to come before IDP_PageDecodeStep,
// which takes its page, position and buffer from the handle.
PI_EXPORT int32_t IDP_PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_StripHeader* header) {
    auto* fake = static_cast<Fake*>(handle);
    const FakeScript& s = fake->script;
    if (!s.stripOrder) return PI_E_NOT_SUPPORTED;
    std::memset(header, 0, sizeof *header);
    header->flags = s.stripOrder;
    header->width = s.width;
    header->height = s.height;
    header->bitsPerPixel = Bpp(s);
    if (s.bits == 8) {
        header->paletteCount = 256;
        // A grey ramp with the index repeated in three bytes, so entry 0x80 is 0x808080.
        for (uint32_t i = 0; i < 256; ++i) header->palette[i] = i | (i << 8) | (i << 16);
    }
    fake->stepPage = request->page;
    fake->strip = 0;
    // Sized for the longer side at 4 bytes a pixel, so one buffer fits a row or a column at every
    // depth: 16 x 12 gives 64 bytes.
    fake->row.assign(size_t(Stride(std::max(s.width, s.height), 32)), 0);
    return 0;
}

// Rows top first, bottom first, in the order 0, 2, 4, ..., 1, 3, ... (interlaced), or
// columns.
PI_EXPORT int32_t IDP_PageDecodeStep(IDP_Handle handle, IDP_Strip* strip) {
    // Each call delivers one row or column. The strip points into fake->row, which the next call
    // overwrites, so its pixels must be used before then.
    auto* fake = static_cast<Fake*>(handle);
    const FakeScript& s = fake->script;
    const bool columns = s.stripOrder & (IDP_STRIP_LEFT_FIRST | IDP_STRIP_RIGHT_FIRST);
    const int total = columns ? s.width : s.height;
    const int n = fake->strip;
    if (n >= total) return -2;
    // Only the first strip waits for the latch; later ones follow without a pause.
    if (n == 0) WaitForLatch(s);
    std::memset(strip, 0, sizeof *strip);
    if (columns) {
        // Right-first order mirrors the index: at width 16, strip 0 is column 15 and strip 15 is
        // column 0.
        const int x = (s.stripOrder & IDP_STRIP_LEFT_FIRST) ? n : s.width - 1 - n;
        const int bpp = Bpp(s) / 8;
        // Down the column from the bottom row.
        for (int i = 0; i < s.height; ++i) {
            uint8_t bgr[3];
            FakePixel(x, s.height - 1 - i, fake->stepPage, bgr);
            if (bpp == 1) fake->row[size_t(i)] = bgr[0];
            else std::memcpy(&fake->row[size_t(i) * bpp], bgr, 3);
        }
        *strip = {0, x, 0, x + 1, s.height, fake->row.data(), n + 1, total, n + 1, total};
    } else {
        int y = n;
        if (s.stripOrder == IDP_STRIP_BOTTOM_FIRST) y = s.height - 1 - n;
        if (s.stripOrder == IDP_STRIP_ANY_ORDER) {
            // Rounded up so that an odd height counts its last even row: height 5 has 3 evens, and
            // strips 0 to 4 give rows 0, 2, 4, 1, 3.
            const int evens = (s.height + 1) / 2;
            y = n < evens ? 2 * n : 2 * (n - evens) + 1;
        }
        FillRow(s, y, fake->stepPage, fake->row.data());
        *strip = {0, 0, y, s.width, y + 1, fake->row.data(), n + 1, total, n + 1, total};
    }
    // Changes the reported edge alone, not the pixels: at width 16 the strip claims right = 17.
    // The default of -1 never matches, as n starts at 0.
    if (n == s.badStripAt) strip->right = s.width + 1;
    ++fake->strip;
    return 0;
}
PI_EXPORT int32_t IDP_PageDecodeStop(IDP_Handle) { return 0; }

// Adds the same items for every page. The EXIF, IPTC and XMP bits are announced by KindsOf but add
// no item here.
PI_EXPORT int32_t IDP_GetMetadataList(IDP_Handle handle, int32_t page, int32_t, void*, PI_MetadataList* list) {
    const FakeScript& s = static_cast<Fake*>(handle)->script;
    auto add = [&](MD_MetadataItem* item) {
        list->AddItem(item);
        // Gives up the creator's reference once the list has been handed the item.
        item->Release();
    };
    if (s.kinds & 8) {
        const uint8_t icc[] = {0, 0, 0, 12, 'l', 'c', 'm', 's', 'T', 'E', 'S', 'T'};
        add(new CBlobMetadataItem(md::kColorProfile, icc, sizeof icc));
    }
    // The text is UTF-8: the bytes C3 A9 form the single letter é.
    if (s.kinds & 16) add(new CStringMetadataItem(md::kText, "Caf\xC3\xA9 page"));
    if (s.kinds & 32) {
        // The stated length and the real size are independent: audioLength 1000 with audioBytes 10
        // makes a 14-byte block that claims 1000.
        std::vector<uint8_t> block(4 + s.audioBytes, 0x5A);
        std::memcpy(block.data(), &s.audioLength, 4);
        add(new CBlobMetadataItem(md::kAudio, block.data(), uint32_t(block.size())));
    }
    if (s.kinds & 64) {
        const md::ResolutionRecord r{12, 300, 150};
        add(new CImageResolutionMetadata(md::kResolution, &r));
    }
    if (s.kinds & 128) {
        // Media keys as a video's reader gives them: a number, a rational, a text, and a key
        // outside the media table.
        const uint32_t length = 125, rate[2] = {30000, 1001}, other = 7;
        // The entries are chained through next and handed over by the head alone. The rate is the
        // fraction 30000/1001, about 29.97, and the size 6 of the text counts its terminating
        // zero.
        ExifRawEntry* media = md::NewExifEntry(0xF001, md::kLong, &length, 4);
        media->next = md::NewExifEntry(0xF002, md::kRational, rate, sizeof rate);
        media->next->next = md::NewExifEntry(0xF100, md::kAscii, "H.264", 6);
        media->next->next->next = md::NewExifEntry(0xF0F0, md::kLong, &other, 4);
        add(new CMediaMetadataItem(media));
    }
    (void)page;
    return 0;
}
PI_EXPORT int32_t IDP_GetError(int32_t code, char* buffer, int32_t size) {
    // snprintf cuts the message to the buffer's size and still terminates it.
    std::snprintf(buffer, size_t(size), "fake decoder error %d", code);
    return 0;
}
