// A decoder whose load runs code: a constructor writes the file named by LUMVUE_TP_CTOR_FILE.
#include <cstdio>
#include <cstdlib>

#include "PlugInABI/PlugInABI.h"

namespace {

// Runs while the library is being loaded, before the host can call an IDP entry, so the file shows
// that loading alone executed code. With the variable unset or the file not writable it does
// nothing, and the load goes on.
__attribute__((constructor)) void Touch() {
    if (const char* path = std::getenv("LUMVUE_TP_CTOR_FILE")) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fputs("loaded", f);
            std::fclose(f);
        }
    }
}

const IDP_FormatInfo kFormats[] = {
    {IDP_CAP_FORMATS, PI_FORMAT_ID('C', 'T', 'R', 0), "Constructor test", "CTR", "ctr\0", -1, 0},
};
const IDP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Constructor test", IDP_CAP_FORMATS, 1, kFormats};

}  // namespace

PI_EXPORT int32_t IDP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t IDP_Free(void) { return 0; }
PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
