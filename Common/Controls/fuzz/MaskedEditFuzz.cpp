// libFuzzer target for the masked edits' rules: typed characters, keys, pastes, set texts and cuts
// on a host without a window never crash, never leave the selection outside the text, and leave a
// text the rules would not change.
#include <cstdint>
#include <cstdlib>

#include "MaskedEditDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!DriveMaskedEdit(data, size).empty())
        std::abort();
    return 0;
}
