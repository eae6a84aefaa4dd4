// The one entry point of the dialog library. The parent handle is the host's wxWindow.
#include "CodecSupport/Guard.h"
#include "EncodeParamsDialog.h"

extern "C" __attribute__((visibility("default"))) int32_t VykStdUI_ShowEncodeParamsDialog(uint32_t formatId,
                                                                                          PI_HWND parent, void* block) {
    return codec::Guard([&] { return vyk::ShowEncodeParamsDialog(formatId, parent, block); }, PI_E_FAILED);
}
