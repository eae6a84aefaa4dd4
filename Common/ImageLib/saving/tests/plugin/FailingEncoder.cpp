// A test encoder for PNG without session entries that writes its target directly, as a careless
// encoder would: a picture 13 pixels wide is left half-written with a failure (-1001).
#include <cstdio>
#include <cstring>

#include "Foundation/BitmapTypes.h"
#include "PlugInABI/PlugInABI.h"
#include "Win/TextCodec.h"

namespace {

const IEP_FormatInfo kFormats[] = {{0, PI_FORMAT_ID('P', 'N', 'G', 0), "Failing PNG", "PNG", "png", -1}};
const IEP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Failing encoder", 0, 1, kFormats};

}  // namespace

PI_EXPORT int32_t IEP_Init(const PI_InitInfo*) { return PI_OK; }
PI_EXPORT int32_t IEP_Free(void) { return PI_OK; }
PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** info) {
    *info = &kInfo;
    return PI_OK;
}
// On entry the count is the room in the array, on return the number of formats. A null array
// therefore works as a query for the count alone.
PI_EXPORT int32_t IEP_GetValidPixelFormats(uint32_t, const void*, int32_t* count, int32_t* formats) {
    if (formats && *count > 0) formats[0] = 40;
    *count = 1;
    return PI_OK;
}
PI_EXPORT int32_t IEP_ImageEncodeW(const IEP_TargetW* target, const void*, const IEP_EncodeInfo*, const IEP_PageW* page,
                                   const IEP_Progress*) {
    // Opening with "wb" empties an existing target at once, so its old content is gone before the
    // width is even looked at.
    FILE* f = std::fopen(win::WideToUtf8(target->path).c_str(), "wb");
    if (!f) return PI_E_IO;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(page->header);
    std::fputs("part of a picture", f);
    const bool fail = header->biWidth == 13;
    if (!fail) std::fputs(" and the rest of it", f);
    // The file is closed on both paths, so after a failure the host finds the partial text on disk
    // with no handle open on it.
    std::fclose(f);
    return fail ? -1001 : PI_OK;
}
PI_EXPORT int32_t IEP_GetError(int32_t code, char* buffer, int32_t size) {
    // The size must be positive before it is cast: a negative one would turn into a huge size_t
    // and lift the limit on snprintf.
    if (!buffer || size <= 0) return PI_E_BAD_ARGUMENT;
    std::snprintf(buffer, size_t(size), "The picture was left half-written (%d).", int(code));
    return PI_OK;
}
