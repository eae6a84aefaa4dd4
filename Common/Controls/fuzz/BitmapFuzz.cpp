// libFuzzer target for the `.bmp` reader: an image it accepts has every row inside its buffer.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Controls/ResourceReaders.h"
#include "ImageLib/DIBManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int started = InitDIBManager();
    (void)started;
    const CDIBPtr image = ReadBitmapFile(std::span<const uint8_t>(data, size));
    if (image.IsNull())
        return 0;
    if (image->GetWidth() <= 0 || image->GetHeight() <= 0 || !image->GetBits())
        std::abort();
    // Touch the first and last byte of the pixels: outside the block the sanitizer stops us.
    volatile uint8_t first = image->GetBits()[0];
    volatile uint8_t last = image->GetBits()[image->GetImageSize() - 1];
    (void)first, (void)last;
    return 0;
}
