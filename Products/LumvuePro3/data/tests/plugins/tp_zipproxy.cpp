// Test archive plug-in: "AM_Zip.apl" (path in LUMVUE_ZIP_PROXY_TARGET) behind the extension
// "zpx", without stepwise decoding, and with faults to inject: while the file that
// LUMVUE_ZIP_PROXY_FAIL_ADD names exists, every add fails with a read error, leaving the archive as
// it was (a file, not the variable itself: the plug-in may run in a worker started earlier).
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include "PlugInABI/PlugInABI.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const AMP_FormatInfo kFormats[] = {
    {AMP_FORMAT_READ | AMP_FORMAT_UPDATE, PI_FORMAT_ID('Z', 'P', 'X', 0), "Proxy zip", "ZPX", "zpx\0"}};

void* Target() {
    static void* module = dlopen(getenv("LUMVUE_ZIP_PROXY_TARGET"), RTLD_NOW | RTLD_LOCAL);
    return module;
}

template <class F>
F Entry(const char* name) {
    return Target() ? reinterpret_cast<F>(dlsym(Target(), name)) : nullptr;
}

}  // namespace

#define FORWARD(name, type, ...)                 \
    static const auto f = Entry<type>(#name);    \
    return f ? f(__VA_ARGS__) : AMP_E_PLUGIN_FAULT

EXPORT int32_t AMP_Init(const void* host) { FORWARD(AMP_Init, AMP_InitFn, host); }
EXPORT int32_t AMP_GetPlugInInfo(AMP_PlugInInfo* info) {
    if (info->size != sizeof *info) return AMP_E_WRONG_RECORD_SIZE;
    info->version = AMP_PLUGIN_INFO_VERSION;
    info->flags = 0;
    info->formatCount = 1;
    info->formats = kFormats;
    return 0;
}
EXPORT int32_t AMP_GetError(int32_t code, char* buffer, uint32_t size) { FORWARD(AMP_GetError, AMP_GetErrorFn, code, buffer, size); }
EXPORT int32_t AMP_OpenArchive(const AMP_OpenInfo* info, int32_t* archive) {
    FORWARD(AMP_OpenArchive, AMP_OpenArchiveFn, info, archive);
}
EXPORT int32_t AMP_CloseArchive(int32_t archive, const AMP_CloseInfo* info) {
    FORWARD(AMP_CloseArchive, AMP_CloseArchiveFn, archive, info);
}
EXPORT int32_t AMP_GetArchiveInfo(int32_t archive, AMP_ArchiveInfo* info) {
    FORWARD(AMP_GetArchiveInfo, AMP_GetArchiveInfoFn, archive, info);
}
EXPORT int32_t AMP_FileDecode(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info) {
    FORWARD(AMP_FileDecode, AMP_FileDecodeFn, archive, member, info);
}
EXPORT int32_t AMP_GetDefaultAddParams(uint32_t format, uint32_t* size, void* buffer) {
    FORWARD(AMP_GetDefaultAddParams, AMP_GetDefaultAddParamsFn, AMP_FORMAT_ZIP, size, buffer);
}
EXPORT int32_t AMP_AddFiles(int32_t archive, const AMP_AddParams* params, const AMP_AddInfo* info, int32_t* added) {
    const char* failAdd = getenv("LUMVUE_ZIP_PROXY_FAIL_ADD");
    if (failAdd && access(failAdd, F_OK) == 0) return AMP_E_IO;
    FORWARD(AMP_AddFiles, AMP_AddFilesFn, archive, params, info, added);
}
EXPORT int32_t AMP_DeleteFiles(int32_t archive, const AMP_DeleteInfo* info) {
    FORWARD(AMP_DeleteFiles, AMP_DeleteFilesFn, archive, info);
}
EXPORT int32_t AMP_RenameFiles(int32_t archive, const AMP_RenameInfo* info) {
    FORWARD(AMP_RenameFiles, AMP_RenameFilesFn, archive, info);
}
