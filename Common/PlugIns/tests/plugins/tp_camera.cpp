// Test camera plug-in with the least entries.
#include "PlugInABI/PlugInABI.h"

namespace {
// Constant tables describe one camera model, and DCP_GetPlugInInfo hands out their address;
// DCP_Init and DCP_Free keep no state, so it answers without them.
const DCP_ModelInfo kModels[] = {{0, PI_FORMAT_ID('C', 'R', '2', 0), "TestCam 1"}};
const DCP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Test camera", 0, 1, kModels};
}  // namespace

PI_EXPORT int32_t DCP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t DCP_Free(void) { return 0; }
PI_EXPORT int32_t DCP_GetPlugInInfo(const DCP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
