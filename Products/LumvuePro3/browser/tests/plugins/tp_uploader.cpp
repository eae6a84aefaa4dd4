// An upload plug-in as the service would offer one: a command extension with one command and a
// file version (1.2.TP_UPLOADER_BUILD, 1.2.3 unless the build says otherwise) that the uploader
// manager reads once it is loaded.
#include <cstring>

#include "Foundation/FileVersion.h"
#include "PlugInABI/PlugInABI.h"

#ifndef TP_UPLOADER_BUILD
#define TP_UPLOADER_BUILD 3
#endif

namespace {

CXP_CommandInfo g_command{};
CXP_PlugInInfo g_info{};
int32_t g_invokedFiles = -1;

const LumvueVersionData g_version{
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, (1u << 16) | 2u, unsigned(TP_UPLOADER_BUILD) << 16, (1u << 16) | 2u, unsigned(TP_UPLOADER_BUILD) << 16, 0, 0, 0, 2, 0, 0, 0},
    nullptr, 0};

}  // namespace

LUMVUE_EXPORT_VERSION(g_version)

PI_EXPORT int32_t CXP_Init(const CXP_InitInfo*) {
    g_command.flags = CXP_COMMAND_FULL;
    g_command.availability = 0x5;
    std::strncpy(g_command.menuText, "Upload", sizeof g_command.menuText - 1);
    std::strncpy(g_command.name, "Upload", sizeof g_command.name - 1);
    g_info = CXP_PlugInInfo{0, PI_INFO_VERSION, "Test uploader", 0, 1, &g_command};
    return 0;
}
PI_EXPORT int32_t CXP_Free(void) { return 0; }
PI_EXPORT int32_t CXP_GetPlugInInfo(const CXP_PlugInInfo** info) {
    *info = &g_info;
    return 0;
}
PI_EXPORT int32_t CXP_InvokeCommand(CXP_InvokeInfo* invoke, int32_t* result) {
    g_invokedFiles = invoke->fileCount;
    *result = 1;
    return 0;
}
// How many files the last run was handed (-1: never run).
PI_EXPORT int32_t TP_UploaderInvokedFiles() { return g_invokedFiles; }
