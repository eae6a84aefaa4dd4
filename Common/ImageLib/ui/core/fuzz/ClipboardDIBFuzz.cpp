// Random packed DIB blocks, as another program might put them on the clipboard.
#include "ImageLib/DIBManager.h"
#include "ImageViewCore/ClipboardDIB.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (InitDIBManager(), true);
    (void)ready;
    // An exact-size heap copy, so a read past the block is caught.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(block, data, size);
    ImportPackedDIB(block, size);
    std::free(block);
    return 0;
}
