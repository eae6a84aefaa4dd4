// Test decoder and encoder. Marked input makes it misbehave: "THROW" throws out of the open
// entry, "FAULT" writes through a null pointer, "LOOP" never returns, "ALLOC" allocates without
// end (the last three are for tests that run plug-ins in a separate process).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlugInABI/PlugInABI.h"

namespace {

const IDP_FormatInfo kFormats[] = {
    {IDP_CAP_FORMATS, PI_FORMAT_ID('T', 'S', 'T', 0), "Test image", "TST", "tst\0test\0", 0x00112233, 3},
};
const IDP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Test decoder", IDP_CAP_FORMATS, 1, kFormats};

const IEP_FormatInfo kEncFormats[] = {
    {IEP_FORMAT_DIALOG, PI_FORMAT_ID('T', 'S', 'E', 0), "Test encoding", "TSE", "tse", 0},
};
const IEP_PlugInInfo kEncInfo = {0, PI_INFO_VERSION, "Test encoder", 0, 1, kEncFormats};

PI_InitInfo g_init{};
int* volatile g_nowhere = nullptr;
int g_inits = 0;

bool Starts(const IDP_SourceDescriptorW* s, const char* mark) {
    const size_t n = std::strlen(mark);
    return s && s->data && s->totalSize >= n && std::memcmp(s->data, mark, n) == 0;
}

struct Image {
    int width = 7, height = 5;
};

}  // namespace

PI_EXPORT int32_t IDP_Init(const PI_InitInfo* init) {
    if (!init || init->size != sizeof(PI_InitInfo)) return PI_E_WRONG_SIZE;
    g_init = *init;
    ++g_inits;
    return 0;
}
PI_EXPORT int32_t IDP_Free(void) { return 0; }
PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
    if (Starts(source, "THROW")) throw std::runtime_error("marked input");
    if (Starts(source, "FAULT")) *g_nowhere = 1;
    if (Starts(source, "LOOP"))
        for (volatile int spin = 1; spin;) {
        }
    if (Starts(source, "ALLOC")) {
        std::vector<char*> blocks;
        for (;;) {
            char* b = static_cast<char*>(std::malloc(1 << 20));
            if (!b) throw std::bad_alloc();
            std::memset(b, 1, 1 << 20);
            blocks.push_back(b);
        }
    }
    if (!Starts(source, "TST")) return PI_E_NOT_THIS_FORMAT;
    *handle = new Image;
    return 0;
}
PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) {
    delete static_cast<Image*>(handle);
    return 0;
}
PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* info) {
    auto* image = static_cast<Image*>(handle);
    std::memset(info, 0, sizeof *info);
    info->formatId = kFormats[0].formatId;
    info->width = image->width;
    info->height = image->height;
    info->bitsPerSample = 8;
    info->samplesPerPixel = 3;
    info->pageCount = 1;
    return 0;
}
PI_EXPORT int32_t IDP_GetError(int32_t code, char* buffer, int32_t size) {
    std::snprintf(buffer, size_t(size), "test decoder error %d", code);
    return 0;
}
// The maker's name as the host handed it to Init, and how often Init ran.
PI_EXPORT const char* TP_InitMaker(int* inits) {
    *inits = g_inits;
    return g_init.maker;
}

PI_EXPORT int32_t IEP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t IEP_Free(void) { return 0; }
PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** info) {
    *info = &kEncInfo;
    return 0;
}
PI_EXPORT int32_t IEP_GetDefaultEncodeParams(uint32_t, uint32_t*, void*) { throw 42; }
PI_EXPORT int32_t IEP_GetValidPixelFormats(uint32_t, const void*, int32_t* count, int32_t* formats) {
    if (*count >= 1) formats[0] = 24;
    *count = 1;
    return 0;
}
// Only the 8-bit metadata entry: the host converts the wide path for it.
namespace {
std::string g_lastPath;
}
PI_EXPORT int32_t IEP_SetMetadataList(const char* path, int32_t value, PI_MetadataList*, const IEP_Progress*) {
    g_lastPath = path ? path : "(null)";
    return value;
}
PI_EXPORT const char* TP_LastPath(void) { return g_lastPath.c_str(); }
