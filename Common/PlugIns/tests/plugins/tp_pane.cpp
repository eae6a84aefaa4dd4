// Test pane extension offering three panes.
#include "PlugInABI/PlugInABI.h"

namespace {

const PXP_PaneInfo kPanes[] = {
    {0x0, "Plain", 1, 100},
    {0x4, "Right", 2, 200},
    {0x40, "Other", 3, 300},
};
const PXP_PlugInInfo kInfo = {0, PI_INFO_VERSION, 0, "Test panes", 3, kPanes};
// Holds the record of the latest PXP_StartPane call only; before the first call it is all zeros.
PXP_StartInfo g_last{};

}  // namespace

PI_EXPORT int32_t PXP_Init(const PI_InitInfo*) { return 0; }
PI_EXPORT int32_t PXP_Free(void) { return 0; }
PI_EXPORT int32_t PXP_GetPlugInInfo(const PXP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
PI_EXPORT int32_t PXP_StartPane(PXP_StartInfo* start) {
    // Copied before window is filled in, so TP_LastStart hands back the record as the host passed
    // it.
    g_last = *start;
    // Not a real window: the value encodes the pane, so pane 2 gives 0x1002.
    start->window = reinterpret_cast<PI_HWND>(uintptr_t(0x1000 + start->pane));
    return 0;
}
PI_EXPORT int32_t TP_LastStart(PXP_StartInfo* out) {
    *out = g_last;
    return 0;
}
PI_EXPORT int32_t PXP_PreTranslateMessage(PI_HWND, const PI_Message* message) { return message->message == 0x100 ? 1 : 0; }
