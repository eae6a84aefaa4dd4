// A test encoder of a RAW-kind format ("rwt") with a 56-byte option block: it writes, as lines of
// text, what the camera record its block points to holds (height, width, make, model, source
// path), so that a test can read what the host put there.
#include <cstdio>
#include <cstring>
#include <string>

#include "PlugInABI/PlugInABI.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kRawFormat = PI_FORMAT_ID('R', 'W', 'T', 0);
const IEP_FormatInfo kFormats[] = {{IEP_FORMAT_RAW, kRawFormat, "Camera record test", "RWT", "rwt", -1}};
const IEP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Camera record encoder", 0, 1, kFormats};
constexpr uint32_t kStoredSize = 56, kWorkingSize = 64;

std::string Text(const PI_CHAR16* units) {
    std::u16string s;
    for (int i = 0; i < IDP_TEXT_UNITS && units[i]; ++i) s += char16_t(units[i]);
    return win::WideToUtf8(win::Utf16ToWide(s));
}

}  // namespace

PI_EXPORT int32_t IEP_Init(const PI_InitInfo*) { return PI_OK; }
PI_EXPORT int32_t IEP_Free(void) { return PI_OK; }
PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** info) {
    *info = &kInfo;
    return PI_OK;
}
PI_EXPORT int32_t IEP_GetDefaultEncodeParams(uint32_t formatId, uint32_t* size, void* block) {
    if (formatId != kRawFormat) return PI_E_NOT_THIS_FORMAT;
    if (!size) return PI_E_BAD_ARGUMENT;
    if (!block || *size != kStoredSize) {
        *size = kStoredSize;
        return block ? PI_E_WRONG_SIZE : PI_OK;
    }
    std::memset(block, 0, kStoredSize);
    std::memcpy(block, &kStoredSize, 4);
    return PI_OK;
}
PI_EXPORT int32_t IEP_GetValidPixelFormats(uint32_t, const void*, int32_t* count, int32_t* formats) {
    if (formats && *count > 0) formats[0] = 40;
    *count = 1;
    return PI_OK;
}
PI_EXPORT int32_t IEP_ImageEncodeW(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo*,
                                   const IEP_PageW*, const IEP_Progress*) {
    uint32_t size = 0;
    if (block) std::memcpy(&size, block, 4);
    const IDP_RawInfo* camera = nullptr;
    if (size == kWorkingSize) std::memcpy(&camera, static_cast<const uint8_t*>(block) + 56, sizeof camera);
    FILE* f = std::fopen(win::WideToUtf8(target->path).c_str(), "wb");
    if (!f) return PI_E_IO;
    if (camera)
        std::fprintf(f, "%d\n%d\n%s\n%s\n%s\n", camera->cameraValues[0], camera->cameraValues[1],
                     Text(camera->texts[0]).c_str(), Text(camera->texts[1]).c_str(), Text(camera->texts[2]).c_str());
    else
        std::fprintf(f, "no camera record (block of %u bytes)\n", size);
    return std::fclose(f) == 0 ? PI_OK : PI_E_IO;
}
