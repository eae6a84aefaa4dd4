// Test archive plug-in with the least entries; opening throws.
#include <stdexcept>

#include "PlugInABI/PlugInABI.h"

namespace {
// Answers the information query with one static, read-only format, then lets a C++ exception leave
// the extern "C" open entry, so a caller must be ready to catch it there.
const AMP_FormatInfo kFormats[] = {{AMP_FORMAT_READ, PI_FORMAT_ID('T', 'Z', 'A', 0), "Test archive", "TZA", "tza\0"}};
}  // namespace

extern "C" {
__attribute__((visibility("default"))) int32_t AMP_Init(const void*) { return 0; }
__attribute__((visibility("default"))) int32_t AMP_GetPlugInInfo(AMP_PlugInInfo* info) {
    // The caller must fill in size beforehand; on a mismatch nothing is written to the record.
    if (info->size != sizeof *info) return AMP_E_WRONG_RECORD_SIZE;
    info->version = AMP_PLUGIN_INFO_VERSION;
    info->flags = 0;
    info->formatCount = 1;
    info->formats = kFormats;
    return 0;
}
__attribute__((visibility("default"))) int32_t AMP_OpenArchive(const AMP_OpenInfo*, int32_t*) {
    throw std::logic_error("cannot open");
}
}
